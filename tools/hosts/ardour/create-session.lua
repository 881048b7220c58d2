-- First Ardour process: a session with one stereo track fed by the Dummy
-- backend's sine, MorvekLintora inserted on it with "Gain Level" at -6 dB and
-- the track monitoring its input; an export with the plug-in deactivated
-- (the reference level), one with it active, then the session is saved.
-- Paths come from the environment (see ardour-host-test).
local session_dir = os.getenv("MORVEK_SESSION_DIR")
local export_dir = os.getenv("MORVEK_EXPORT_DIR")
local preset = os.getenv("MORVEK_EXPORT_PRESET")

local function fail(what) print("ARDOUR-CHECK FAILED: " .. what) os.exit(1) end
local function export(session, name)
  local e = session:simple_export()
  e:set_folder(export_dir)
  e:set_name(name)
  e:set_range(0, 48000)
  if not e:set_preset(preset) then fail("float WAV export preset not found") end
  if not e:run_export() then fail("export " .. name) end
  print("exported " .. name)
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
if AudioEngine:start(false) ~= 0 then fail("engine start") end
local s = create_session(session_dir, "strip", 48000)
if not s then fail("create session") end

local track = s:new_audio_track(2, 2, nil, 1, "Strip", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(s, "MorvekLintora", ARDOUR.PluginType.VST3, "")
if proc:isnil() then fail("MorvekLintora not found among the VST3 plug-ins") end
if track:add_processor_by_index(proc, 0, nil, true) ~= 0 then fail("insert the plug-in") end

local plugin = proc:to_insert():plugin(0)
local gain_index = -1
for i = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_label(i) == "Gain Level" then gain_index = i end
end
if gain_index < 0 then fail("no \"Gain Level\" parameter") end

track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(300000)
if track:monitoring_control():get_value() ~= ARDOUR.MonitorChoice.MonitorInput then fail("track monitoring did not stick") end

proc:deactivate()
ARDOUR.LuaAPI.usleep(200000)
export(s, "reference")
proc:activate()
if not ARDOUR.LuaAPI.set_processor_param(proc, gain_index, -6.0) then fail("set \"Gain Level\"") end
ARDOUR.LuaAPI.usleep(300000)
export(s, "saved")

if s:save_state("", false, false, false, false, false) ~= 0 then fail("save the session") end
print("ARDOUR-CHECK created: \"Gain Level\" " .. ARDOUR.LuaAPI.get_processor_param(proc, gain_index, true) .. " dB, monitoring input")
close_session()
