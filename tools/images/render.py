"""Draws the nine editor images of the panel (264 x 513) and, on request, a preview.

Every image is an 8-bit RGBA, non-interlaced PNG whose frames are stacked top to
bottom, frame 0 on top. The PNG writer below is our own so that the files hold
exactly that format and nothing else, and come out byte for byte the same on
every run.

Run through tools/make-images, which installs what this needs.
"""

import argparse
import math
import os
import struct
import sys
import zlib

import cairo

# ---------------------------------------------------------------------------
# Palette and fonts

FONT = "Liberation Sans"  # metric twin of the editor's text font

TEXT = (220, 220, 220)  # the editor's text colour: captions and values
TEXT_DIM = (138, 143, 150)  # scale numbers, small secondary captions
HEADING = (120, 160, 184)  # section headings: grey with a trace of the accent
ACCENT = (72, 182, 232)  # knob arcs, chosen selector label, switch "on"

PANEL_TOP = (40, 42, 47)
PANEL_BOTTOM = (22, 23, 26)
GROOVE = (12, 13, 15)  # engraved lines: dark row ...
RIDGE = (54, 57, 63)  # ... and light row beneath
WELL = (14, 15, 17)  # insets: meter wells, readouts, value box
WELL_EDGE = (8, 8, 10)

METER_GREEN = (64, 200, 96)
METER_YELLOW_GREEN = (186, 214, 58)
METER_ORANGE = (246, 146, 38)
HOLD_MARK = (244, 244, 240)

WIDTH, HEIGHT = 264, 513

# Rectangles (left, top, right, bottom) of the controls 1-24 over the background,
# and the value-entry box of "Auto Gain Level": no caption may lie under them.
CONTROL_RECTANGLES = (
    (114, 14, 138, 38), (181, 14, 205, 38), (59, 80, 203, 104), (97, 145, 121, 169),
    (178, 145, 202, 169), (58, 207, 202, 223), (93, 235, 117, 259), (136, 235, 200, 299),
    (59, 337, 123, 401), (140, 337, 204, 401), (93, 438, 117, 462), (177, 438, 201, 462),
    (62, 276, 94, 288), (17, 467, 37, 477), (229, 467, 249, 477),
    (24, 18, 32, 442), (36, 18, 44, 442), (238, 18, 246, 442), (250, 18, 258, 442),
    (163, 491, 243, 502), (58, 274, 98, 290),
)
METER_TOP, METER_HEIGHT = 18, 424


def rgb(colour, alpha=1.0):
    return (colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, alpha)


def mix(first, second, amount):
    return tuple(round(a + (b - a) * amount) for a, b in zip(first, second))


def font_options():
    # Fixed options, so that the text does not depend on the machine's settings.
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    options.set_subpixel_order(cairo.SUBPIXEL_ORDER_DEFAULT)
    return options


def set_font(context, size, bold=False):
    context.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                             cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    context.set_font_size(size)
    context.set_font_options(font_options())


def text_width(context, text, spacing=0.0):
    if spacing == 0.0:
        return context.text_extents(text).x_advance
    return sum(context.text_extents(ch).x_advance for ch in text) + spacing * (len(text) - 1)


# Ink boxes (left, top, right, bottom) of the texts drawn on the background,
# checked against the controls' rectangles once the background is done.
drawn_text_boxes = []


def draw_text(context, text, x, baseline, colour, align="left", spacing=0.0, alpha=1.0):
    """Draws one line of text; x is its left edge, centre or right edge by align."""
    width = text_width(context, text, spacing)
    if align == "centre":
        x -= width / 2.0
    elif align == "right":
        x -= width
    ink = context.text_extents(text)
    drawn_text_boxes.append((text, x + ink.x_bearing, baseline + ink.y_bearing,
                             x + width, baseline + ink.y_bearing + ink.height))
    context.set_source_rgba(*rgb(colour, alpha))
    if spacing == 0.0:
        context.move_to(x, baseline)
        context.show_text(text)
        return
    for ch in text:
        context.move_to(x, baseline)
        context.show_text(ch)
        x += context.text_extents(ch).x_advance + spacing


def new_surface(width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    return surface, cairo.Context(surface)


# ---------------------------------------------------------------------------
# PNG writing

def surface_rgba(surface):
    """Straight (not premultiplied) RGBA bytes of a cairo ARGB32 surface."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    if stride != width * 4:
        data = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
    assert sys.byteorder == "little", "cairo stores ARGB32 as B, G, R, A bytes here"
    out = bytearray(len(data))
    out[0::4] = data[2::4]
    out[1::4] = data[1::4]
    out[2::4] = data[0::4]
    out[3::4] = data[3::4]
    for index, alpha in enumerate(data[3::4]):
        if 0 < alpha < 255:
            base = index * 4
            for channel in range(3):
                out[base + channel] = min(255, (out[base + channel] * 255 + alpha // 2) // alpha)
    return width, height, bytes(out)


def png_chunk(kind, payload):
    return (struct.pack(">I", len(payload)) + kind + payload
            + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))


def write_png(path, width, height, rgba):
    """8-bit RGBA, non-interlaced, filter 0 on every row, nothing but IHDR, IDAT, IEND."""
    assert len(rgba) == width * height * 4
    row_bytes = width * 4
    raw = b"".join(b"\x00" + rgba[row * row_bytes:(row + 1) * row_bytes] for row in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(png_chunk(b"IHDR", header))
        file.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        file.write(png_chunk(b"IEND", b""))


def write_surface(path, surface):
    write_png(path, *surface_rgba(surface))


def stack_frames(frames):
    """One surface holding the given equal-sized frames top to bottom."""
    width, height = frames[0].get_width(), frames[0].get_height()
    surface, context = new_surface(width, height * len(frames))
    for index, frame in enumerate(frames):
        context.set_source_surface(frame, 0, index * height)
        context.rectangle(0, index * height, width, height)
        context.fill()
    return surface


# ---------------------------------------------------------------------------
# Meter bar and peak-hold mark, drawn pixel by pixel: their rows must be exact.

METER_FRAMES = 100
HOLD_FRAMES = 48
METER_COLUMN_SHADE = (0.72, 0.86, 0.96, 1.0, 1.0, 0.96, 0.86, 0.72)


def meter_zone_colour(row_from_bottom):
    # Lower half green, third quarter yellow-green, top quarter orange.
    if row_from_bottom < METER_HEIGHT // 2:
        return METER_GREEN
    if row_from_bottom < METER_HEIGHT * 3 // 4:
        return METER_YELLOW_GREEN
    return METER_ORANGE


def meter_lit_rows(frame):
    return round(METER_HEIGHT * frame / (METER_FRAMES - 1))


def meter_rows():
    """The lit and the unlit pixel row of every bar row, top row first."""
    lit, unlit = [], []
    for row in range(METER_HEIGHT):
        zone = meter_zone_colour(METER_HEIGHT - 1 - row)
        lit_row, unlit_row = bytearray(), bytearray()
        for shade in METER_COLUMN_SHADE:
            bright = tuple(round(c * shade) for c in zone)
            dark = mix((17, 18, 20), zone, 0.10 * shade)
            lit_row += bytes(bright) + b"\xff"
            unlit_row += bytes(dark) + b"\xff"
        # A one-pixel dark gap every 4 rows makes the bar read as segments.
        if row % 4 == 3:
            lit_row = bytearray(round(b * 0.62) if i % 4 != 3 else b for i, b in enumerate(lit_row))
            unlit_row = bytearray(round(b * 0.8) if i % 4 != 3 else b for i, b in enumerate(unlit_row))
        lit.append(bytes(lit_row))
        unlit.append(bytes(unlit_row))
    return lit, unlit


def make_meter():
    lit, unlit = meter_rows()
    data = bytearray()
    for frame in range(METER_FRAMES):
        first_lit = METER_HEIGHT - meter_lit_rows(frame)
        for row in range(METER_HEIGHT):
            data += lit[row] if row >= first_lit else unlit[row]
    return 8, METER_HEIGHT * METER_FRAMES, bytes(data)


def hold_mark_top(frame):
    # Two rows high: frame 0 ends on the bottom row, the last frame starts on the top row.
    return round((METER_HEIGHT - 2) * (1.0 - frame / (HOLD_FRAMES - 1)))


def make_peak_hold():
    clear = bytes(8 * 4)
    mark = bytes(HOLD_MARK) + b"\xff"
    data = bytearray()
    for frame in range(HOLD_FRAMES):
        top = hold_mark_top(frame)
        for row in range(METER_HEIGHT):
            data += mark * 8 if top <= row < top + 2 else clear
    return 8, METER_HEIGHT * HOLD_FRAMES, bytes(data)


# ---------------------------------------------------------------------------
# Switch: an empty ring (off) and a lit, filled ring (on)

def draw_switch(on):
    surface, context = new_surface(24, 24)
    centre = 12.0
    # Soft outer shadow ring, so that the switch sits in the panel.
    context.arc(centre, centre + 0.5, 10.8, 0, 2 * math.pi)
    context.set_source_rgba(0, 0, 0, 0.35)
    context.fill()
    if on:
        glow = cairo.RadialGradient(centre, centre, 6.0, centre, centre, 12.0)
        glow.add_color_stop_rgba(0.0, *rgb(ACCENT, 0.45))
        glow.add_color_stop_rgba(1.0, *rgb(ACCENT, 0.0))
        context.arc(centre, centre, 12.0, 0, 2 * math.pi)
        context.set_source(glow)
        context.fill()
    # Ring body: a bezel lit from above.
    bezel = cairo.LinearGradient(0, 2, 0, 22)
    bezel.add_color_stop_rgba(0.0, *rgb((118, 123, 131)))
    bezel.add_color_stop_rgba(1.0, *rgb((58, 61, 67)))
    context.arc(centre, centre, 9.5, 0, 2 * math.pi)
    context.set_source(bezel)
    context.fill()
    context.arc(centre, centre, 7.5, 0, 2 * math.pi)
    if on:
        fill = cairo.RadialGradient(centre - 1.5, centre - 2.0, 0.5, centre, centre, 7.5)
        fill.add_color_stop_rgba(0.0, *rgb(mix(ACCENT, (255, 255, 255), 0.55)))
        fill.add_color_stop_rgba(0.55, *rgb(ACCENT))
        fill.add_color_stop_rgba(1.0, *rgb(mix(ACCENT, (0, 0, 0), 0.35)))
        context.set_source(fill)
    else:
        hole = cairo.LinearGradient(0, 4, 0, 20)
        hole.add_color_stop_rgba(0.0, *rgb((12, 13, 15)))
        hole.add_color_stop_rgba(1.0, *rgb((30, 32, 36)))
        context.set_source(hole)
    context.fill()
    return surface


def make_onoff():
    return stack_frames([draw_switch(False), draw_switch(True)])


# ---------------------------------------------------------------------------
# Selectors: segmented bars, the chosen label in the accent colour

def rounded_rectangle(context, left, top, right, bottom, radius):
    context.new_sub_path()
    context.arc(right - radius, top + radius, radius, -math.pi / 2, 0)
    context.arc(right - radius, bottom - radius, radius, 0, math.pi / 2)
    context.arc(left + radius, bottom - radius, radius, math.pi / 2, math.pi)
    context.arc(left + radius, top + radius, radius, math.pi, 3 * math.pi / 2)
    context.close_path()


def draw_selector(labels, height, chosen, font_size):
    width = 144
    column = width // len(labels)
    surface, context = new_surface(width, height)
    rounded_rectangle(context, 0.5, 0.5, width - 0.5, height - 0.5, 3.5)
    context.set_source_rgba(*rgb(WELL))
    context.fill_preserve()
    context.set_line_width(1.0)
    context.set_source_rgba(*rgb((66, 70, 77)))
    context.stroke()
    # The chosen segment: a tinted face with an accent bar along its foot.
    context.save()
    rounded_rectangle(context, 1, 1, width - 1, height - 1, 3)
    context.clip()
    left = chosen * column
    face = cairo.LinearGradient(0, 1, 0, height - 1)
    face.add_color_stop_rgba(0.0, *rgb(mix((36, 39, 44), ACCENT, 0.16)))
    face.add_color_stop_rgba(1.0, *rgb(mix((22, 24, 27), ACCENT, 0.10)))
    context.rectangle(left + 1, 1, column - 1, height - 2)
    context.set_source(face)
    context.fill()
    context.rectangle(left + 4, height - 3, column - 7, 2)
    context.set_source_rgba(*rgb(ACCENT))
    context.fill()
    context.restore()
    for index in range(1, len(labels)):
        context.rectangle(index * column, 3, 1, height - 6)
        context.set_source_rgba(*rgb((48, 51, 57)))
        context.fill()
    for index, label in enumerate(labels):
        is_chosen = index == chosen
        set_font(context, font_size, bold=is_chosen)
        cap = context.text_extents("H").height
        baseline = round((height - 1) / 2.0 + cap / 2.0)  # capitals centred above the accent bar
        draw_text(context, label, index * column + column / 2.0, baseline,
                  ACCENT if is_chosen else (150, 155, 162), align="centre")
    return surface


def make_channel_selector():
    labels = ("LR", "L", "R", "RL")
    return stack_frames([draw_selector(labels, 24, k, 12) for k in range(4)])


def make_peak_rms_selector():
    labels = ("Peak", "RMS")
    return stack_frames([draw_selector(labels, 16, k, 11) for k in range(2)])


# ---------------------------------------------------------------------------
# Knobs: a dark face inside a ring; the lit arc in the accent colour

KNOB_SWEEP = math.radians(270.0)  # from lower left (-135 degrees) to lower right (+135)
RING_RADIUS = 28.0
RING_WIDTH = 4.0


def cairo_angle(angle_from_top):
    """Cairo measures from +x clockwise; ours is clockwise from the top."""
    return angle_from_top - math.pi / 2


def draw_knob(position, arc_from):
    """position 0..1 along the sweep; the arc runs from arc_from (0..1) to it."""
    surface, context = new_surface(64, 64)
    centre = 32.0
    start = -KNOB_SWEEP / 2
    value_angle = start + KNOB_SWEEP * position
    origin_angle = start + KNOB_SWEEP * arc_from

    # Shadow beneath the ring.
    context.arc(centre, centre + 0.5, 31.5, 0, 2 * math.pi)
    context.set_source_rgba(0, 0, 0, 0.30)
    context.fill()

    # Track: a dark groove over the whole sweep.
    context.set_line_width(RING_WIDTH + 2.0)
    context.set_line_cap(cairo.LINE_CAP_BUTT)
    context.arc(centre, centre, RING_RADIUS, cairo_angle(start), cairo_angle(-start))
    context.set_source_rgba(*rgb((10, 11, 13)))
    context.stroke()
    context.set_line_width(RING_WIDTH)
    context.arc(centre, centre, RING_RADIUS, cairo_angle(start), cairo_angle(-start))
    context.set_source_rgba(*rgb((34, 36, 41)))
    context.stroke()

    # Lit arc.
    low, high = sorted((origin_angle, value_angle))
    if high - low > 1e-9:
        context.set_line_width(RING_WIDTH)
        context.arc(centre, centre, RING_RADIUS, cairo_angle(low), cairo_angle(high))
        context.set_source_rgba(*rgb(ACCENT))
        context.stroke()

    # Face: dark enough for the light-grey value text drawn across its middle.
    context.arc(centre, centre, 24.0, 0, 2 * math.pi)
    context.set_source_rgba(*rgb((10, 11, 13)))
    context.fill()
    face = cairo.LinearGradient(0, 9, 0, 55)
    face.add_color_stop_rgba(0.0, *rgb((66, 70, 77)))
    face.add_color_stop_rgba(0.5, *rgb((42, 45, 50)))
    face.add_color_stop_rgba(1.0, *rgb((30, 32, 36)))
    context.arc(centre, centre, 23.0, 0, 2 * math.pi)
    context.set_source(face)
    context.fill()
    inner = cairo.LinearGradient(0, 11, 0, 53)
    inner.add_color_stop_rgba(0.0, *rgb((36, 38, 43)))
    inner.add_color_stop_rgba(1.0, *rgb((40, 43, 48)))
    context.arc(centre, centre, 21.0, 0, 2 * math.pi)
    context.set_source(inner)
    context.fill()

    # Pointer: a light notch across the ring at the value.
    context.set_line_width(2.0)
    context.set_line_cap(cairo.LINE_CAP_ROUND)
    dx, dy = math.sin(value_angle), -math.cos(value_angle)
    context.move_to(centre + dx * 25.0, centre + dy * 25.0)
    context.line_to(centre + dx * 30.5, centre + dy * 30.5)
    context.set_source_rgba(*rgb((240, 240, 240)))
    context.stroke()
    return surface


def make_bipolar_knob(frames):
    # The middle frame sits at the top with no arc; the arc grows from there.
    return stack_frames([draw_knob(k / (frames - 1), 0.5) for k in range(frames)])


def make_width_knob():
    frames = 201
    return stack_frames([draw_knob(k / (frames - 1), 0.0) for k in range(frames)])


# ---------------------------------------------------------------------------
# Background

def meter_tick_y(decibels):
    """Top row of the lit bar at that level: 0 dB at y 18, -24 dB at y 442."""
    return METER_TOP + round(METER_HEIGHT * (-decibels) / 24.0)


def engraved_line(context, left, right, y):
    context.rectangle(left, y, right - left, 1)
    context.set_source_rgba(*rgb(GROOVE))
    context.fill()
    context.rectangle(left, y + 1, right - left, 1)
    context.set_source_rgba(*rgb(RIDGE))
    context.fill()


def inset_box(context, left, top, right, bottom, radius=2.5):
    """A dark well with a shadowed top edge and a faint light lip at the bottom."""
    rounded_rectangle(context, left, top + 1, right, bottom + 1, radius)
    context.set_source_rgba(*rgb(RIDGE, 0.55))
    context.fill()
    rounded_rectangle(context, left, top, right, bottom, radius)
    context.set_source_rgba(*rgb(WELL_EDGE))
    context.fill()
    rounded_rectangle(context, left + 1, top + 1, right - 1, bottom - 1, max(radius - 1, 0.5))
    well = cairo.LinearGradient(0, top, 0, bottom)
    well.add_color_stop_rgba(0.0, *rgb((10, 11, 12)))
    well.add_color_stop_rgba(1.0, *rgb(WELL))
    context.set_source(well)
    context.fill()


def draw_meter_block(context, well_left, label_right, heading):
    """Well around two bars, 3-dB ticks between them, numbers left of the well."""
    well_right = well_left + 24
    inset_box(context, well_left, METER_TOP - 2, well_right, METER_TOP + METER_HEIGHT + 2, 2.0)
    set_font(context, 9)
    for decibels in range(0, -25, -3):
        y = meter_tick_y(decibels)
        major = decibels % 6 == 0
        # The tick sits in the gap between the two bars, on the row where a bar
        # at that level starts to be lit.
        context.rectangle(well_left + 10, y, 4, 1)
        context.set_source_rgba(*rgb((150, 155, 162) if major else (96, 100, 107)))
        context.fill()
        label = "0" if decibels == 0 else "\u2212%d" % -decibels
        draw_text(context, label, label_right, y + 3.5,
                  TEXT_DIM if major else mix(TEXT_DIM, PANEL_BOTTOM, 0.25), align="right")
    section_heading(context, heading, well_left + 12, 12)
    set_font(context, 9)
    draw_text(context, "L", well_left + 6, 453, TEXT_DIM, align="centre")
    draw_text(context, "R", well_left + 18, 453, TEXT_DIM, align="centre")


def caption(context, text, x, baseline, align="left", size=11):
    set_font(context, size)
    draw_text(context, text, x, baseline, TEXT, align=align)


def section_heading(context, text, centre, baseline):
    set_font(context, 9, bold=True)
    draw_text(context, text.upper(), centre, baseline, HEADING, align="centre", spacing=1.2)


def check_captions_clear_of_controls():
    for text, left, top, right, bottom in drawn_text_boxes:
        assert 0 <= left and right <= WIDTH and 0 <= top and bottom <= HEIGHT, text
        for control in CONTROL_RECTANGLES:
            overlap = (left < control[2] and control[0] < right
                       and top < control[3] and control[1] < bottom)
            assert not overlap, "caption %r at %s lies under the control at %s" % (
                text, (round(left, 1), round(top, 1), round(right, 1), round(bottom, 1)), control)


def make_background():
    drawn_text_boxes.clear()
    surface, context = new_surface(WIDTH, HEIGHT)
    panel = cairo.LinearGradient(0, 0, 0, HEIGHT)
    panel.add_color_stop_rgba(0.0, *rgb(PANEL_TOP))
    panel.add_color_stop_rgba(1.0, *rgb(PANEL_BOTTOM))
    context.rectangle(0, 0, WIDTH, HEIGHT)
    context.set_source(panel)
    context.fill()
    # Panel edge: a light top lip and a dark frame.
    context.rectangle(0, 0, WIDTH, 1)
    context.set_source_rgba(*rgb((70, 74, 81)))
    context.fill()
    context.set_line_width(1.0)
    context.rectangle(0.5, 0.5, WIDTH - 1, HEIGHT - 1)
    context.set_source_rgba(*rgb((8, 8, 10), 0.8))
    context.stroke()

    # The middle column sits on a faintly raised plate between the meters.
    plate = cairo.LinearGradient(0, 4, 0, 466)
    plate.add_color_stop_rgba(0.0, 1, 1, 1, 0.035)
    plate.add_color_stop_rgba(1.0, 1, 1, 1, 0.015)
    rounded_rectangle(context, 50.5, 4.5, 213.5, 465.5, 4)
    context.set_source(plate)
    context.fill_preserve()
    context.set_line_width(1.0)
    context.set_source_rgba(0, 0, 0, 0.35)
    context.stroke()
    rounded_rectangle(context, 51.5, 5.5, 212.5, 464.5, 3)
    context.set_source_rgba(1, 1, 1, 0.04)
    context.stroke()

    # Meters: Peak on the left (bars x 24-31 and 36-43), RMS on the right (238-245, 250-257).
    draw_meter_block(context, 22, 19, "Peak")
    draw_meter_block(context, 236, 233, "RMS")

    # Section dividers across the middle column.
    left, right = 60, 204
    for y in (52, 118, 180, 318, 420):
        engraved_line(context, left, right, y)

    # DC Block (114, 14) and Mute (181, 14).
    caption(context, "DC Block", 111, 30, align="right")
    caption(context, "Mute", 178, 30, align="right")

    # Channel selector (59, 80)-(203, 104).
    section_heading(context, "Channel", 131, 72)

    # Polarity switches (97, 145) and (178, 145).
    section_heading(context, "Polarity", 131, 136)
    caption(context, "Phase L", 94, 161, align="right")
    caption(context, "Phase R", 175, 161, align="right")

    # Automatic gain: mode selector (58, 207), on/off (93, 235), level box (58, 274)-(98, 290).
    section_heading(context, "Auto Gain", 130, 198)
    caption(context, "On", 90, 251, align="right")
    inset_box(context, 58, 274, 98, 290, 2.5)
    caption(context, "dB", 102, 286)
    set_font(context, 10)
    draw_text(context, "Level", 78, 305, TEXT_DIM, align="centre")

    # Gain knob (136, 235)-(200, 299).
    caption(context, "Gain", 168, 312, align="centre")

    # Pan (59, 337) and width (140, 337) knobs.
    section_heading(context, "Stereo", 131, 332)
    caption(context, "Pan", 91, 414, align="centre")
    caption(context, "Width", 172, 414, align="centre")

    # Clip (93, 438) and Limit (177, 438).
    section_heading(context, "Output", 131, 433)
    caption(context, "Clip", 90, 454, align="right")
    caption(context, "Limit", 174, 454, align="right")

    # Readouts under the meters: (17, 467)-(37, 477) and (229, 467)-(249, 477).
    inset_box(context, 6, 464, 48, 481, 2.5)
    inset_box(context, 218, 464, 260, 481, 2.5)
    set_font(context, 10)
    draw_text(context, "max", 52, 477, TEXT_DIM)
    draw_text(context, "max", 214, 477, TEXT_DIM, align="right")

    # Foot: product name at the left; the version text is drawn at (163, 491)-(243, 502).
    engraved_line(context, 4, WIDTH - 4, 486)
    set_font(context, 13, bold=True)
    draw_text(context, "Morvek", 9, 503, TEXT)
    x = 9 + text_width(context, "Morvek") - 0.7  # one word in two weights
    set_font(context, 13)
    draw_text(context, "Lintora", x, 503, ACCENT)
    check_captions_clear_of_controls()
    return surface


# ---------------------------------------------------------------------------
# Preview: the background with every control's frame at its place

def read_png(path):
    """Width, height and straight RGBA bytes of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    position, compressed = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        payload = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", payload)
            assert (depth, colour, interlace) == (8, 6, 0), path
        elif kind == b"IDAT":
            compressed += payload
        position += 12 + length
    raw = zlib.decompress(compressed)
    row_bytes = width * 4
    rows, previous = [], bytearray(row_bytes)
    for row in range(height):
        start = row * (row_bytes + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + row_bytes])
        for i in range(row_bytes):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def frame_surface(path, frames, frame):
    """One frame of a stacked image as a cairo surface (cairo cannot load the tall ones)."""
    width, height, rgba = read_png(path)
    frame_height = height // frames
    part = rgba[frame * frame_height * width * 4:(frame + 1) * frame_height * width * 4]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, frame_height)
    stride = surface.get_stride()
    pixels = bytearray(stride * frame_height)
    for y in range(frame_height):
        for x in range(width):
            r, g, b, a = part[(y * width + x) * 4:(y * width + x) * 4 + 4]
            at = y * stride + x * 4
            pixels[at:at + 4] = bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    surface.get_data()[:] = pixels
    surface.mark_dirty()
    return surface


def paint_frame(context, path, frames, frame, x, y):
    context.set_source_surface(frame_surface(path, frames, frame), x, y)
    context.paint()


def editor_text(context, text, left, top, right):
    """Text as the editor draws it: 12 px, light grey, centred, top of the text at top."""
    set_font(context, 12)
    ascent = context.font_extents()[0]
    draw_text(context, text, (left + right) / 2.0, top + round(ascent), TEXT, align="centre")


def make_preview(directory, path, busy):
    def image(name):
        return os.path.join(directory, name)

    surface, context = new_surface(WIDTH, HEIGHT)
    paint_frame(context, image("background.png"), 1, 0, 0, 0)
    onoff, meter, hold = image("onoff.png"), image("meter.png"), image("peak-hold.png")
    switches = [(114, 14), (181, 14), (97, 145), (178, 145), (93, 235), (93, 438), (177, 438)]
    for index, (x, y) in enumerate(switches):
        paint_frame(context, onoff, 2, 1 if busy and index % 2 == 0 else 0, x, y)
    paint_frame(context, image("channel-selector.png"), 4, 2 if busy else 0, 59, 80)
    paint_frame(context, image("peak-rms-selector.png"), 2, 1 if busy else 0, 58, 207)
    gain, pan, width = (0, 150, 150) if busy else (60, 100, 100)
    paint_frame(context, image("gain-knob.png"), 121, gain, 136, 235)
    paint_frame(context, image("pan-knob.png"), 201, pan, 59, 337)
    paint_frame(context, image("width-knob.png"), 201, width, 140, 337)
    texts = ("-60.0 dB", "50 ", "150 %") if busy else ("0.0 dB", "0 ", "100 %")
    editor_text(context, texts[0], 136, 261, 200)
    editor_text(context, texts[1], 59, 363, 123)
    editor_text(context, texts[2], 140, 363, 204)
    editor_text(context, "-60" if busy else "-6", 62, 276, 94)
    if busy:
        editor_text(context, "-0.52", 17, 467, 37)
        editor_text(context, "-13.75", 229, 467, 249)
    editor_text(context, "V. 1.1.4", 163, 491, 243)
    levels = (0.97, 0.80, 0.45, 0.40) if busy else (0.0, 0.0, 0.0, 0.0)
    for level, x in zip(levels, (24, 36, 238, 250)):
        paint_frame(context, meter, 100, int(level * 99 + 0.5), x, 18)
        held = min(1.0, level + 0.05) if busy else 0.0
        paint_frame(context, hold, 48, int(held * 47 + 0.5), x, 18)
    surface.write_to_png(path)


# ---------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder for the nine images")
    parser.add_argument("--preview", help="also write the panel at defaults to this PNG")
    parser.add_argument("--preview-busy", help="also write the panel with meters and switches lit")
    parser.add_argument("--preview-only", action="store_true", help="draw no images, only previews")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)

    def out(name):
        return os.path.join(arguments.out, name)

    if not arguments.preview_only:
        write_surface(out("background.png"), make_background())
        write_png(out("meter.png"), *make_meter())
        write_png(out("peak-hold.png"), *make_peak_hold())
        write_surface(out("onoff.png"), make_onoff())
        write_surface(out("channel-selector.png"), make_channel_selector())
        write_surface(out("peak-rms-selector.png"), make_peak_rms_selector())
        write_surface(out("gain-knob.png"), make_bipolar_knob(121))
        write_surface(out("pan-knob.png"), make_bipolar_knob(201))
        write_surface(out("width-knob.png"), make_width_knob())
    if arguments.preview:
        make_preview(arguments.out, arguments.preview, busy=False)
    if arguments.preview_busy:
        make_preview(arguments.out, arguments.preview_busy, busy=True)


if __name__ == "__main__":
    main()
