-- Second Ardour process: loads the saved session, checks that the track still
-- monitors its input and that "Gain Level" came back, and exports again.
local session_dir = os.getenv("MORVEK_SESSION_DIR")
local export_dir = os.getenv("MORVEK_EXPORT_DIR")
local preset = os.getenv("MORVEK_EXPORT_PRESET")

local function fail(what) print("ARDOUR-CHECK FAILED: " .. what) os.exit(1) end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
if AudioEngine:start(false) ~= 0 then fail("engine start") end
local s = load_session(session_dir, "strip")
if not s then fail("load session") end

local route = s:route_by_name("Strip")
if route:isnil() then fail("track missing") end
local track = route:to_track()
if track:monitoring_control():get_value() ~= ARDOUR.MonitorChoice.MonitorInput then fail("monitoring lost") end
local proc = track:nth_plugin(0)
if proc:isnil() or proc:display_name() ~= "MorvekLintora" then fail("plug-in missing") end
local plugin = proc:to_insert():plugin(0)
local gain = nil
for i = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_label(i) == "Gain Level" then gain = ARDOUR.LuaAPI.get_processor_param(proc, i, true) end
end
if gain == nil or math.abs(gain + 6.0) > 1e-3 then fail("\"Gain Level\" came back as " .. tostring(gain)) end
print("ARDOUR-CHECK reloaded: \"Gain Level\" " .. gain .. " dB, monitoring input")

ARDOUR.LuaAPI.usleep(300000)
local e = s:simple_export()
e:set_folder(export_dir)
e:set_name("reloaded")
e:set_range(0, 48000)
if not e:set_preset(preset) or not e:run_export() then fail("export reloaded") end
print("exported reloaded")
close_session()
