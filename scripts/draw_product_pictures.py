#!/usr/bin/env python3
"""Draws the product pictures of resources/images: flat vector drawings of each kind of product
(round speakerphone, bar webcam, conference camera with its lens module, headset, USB adapter,
knob), one base drawing per kind with the features that tell the models apart varied.

Every picture comes twice: "big_<name>.svg" (480 x 480, the device page and the upgrade window)
and "preview_<name>.svg" (the same drawing at 124 x 124, the device strip). The speakerphones whose
pages switch their light ring also get the lit and unlit drawings the pages name.

Run it from the repository root after changing a drawing and commit the SVGs it writes:
    scripts/draw_product_pictures.py
big_Q10Plus, big_ES25 and big_Quasra (and their previews) are drawn by hand and left alone.
"""

import math
import pathlib

DARK = "#2B2F33"
BODY = "#3A3F45"
EDGE = "#4A5057"
GLASS = "#111417"
LENS = "#1E3A5F"
SHINE = "#8EC5FF"
BLUE = "#2D9DFF"
RED = "#EF476F"
METAL = "#9AA1A9"
UNLIT = "#5A6068"

IMAGES = pathlib.Path(__file__).resolve().parent.parent / "resources" / "images"
HAND_DRAWN = {"Q10Plus", "ES25", "Quasra"}


def n(value):
    return f"{value:g}"


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, width=0):
    line = f' stroke="{stroke}" stroke-width="{n(width)}"' if stroke else ""
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" fill="{fill}"{line}/>'


def circle(cx, cy, r, fill="none", stroke=None, width=0, opacity=None):
    line = f' stroke="{stroke}" stroke-width="{n(width)}"' if stroke else ""
    alpha = f' fill-opacity="{n(opacity)}"' if opacity is not None else ""
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="{fill}"{line}{alpha}/>'


def rect(x, y, w, h, r, fill="none", stroke=None, width=0):
    line = f' stroke="{stroke}" stroke-width="{n(width)}"' if stroke else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(r)}" fill="{fill}"{line}/>'


def path(d, fill="none", stroke=None, width=0):
    line = f' stroke="{stroke}" stroke-width="{n(width)}" stroke-linecap="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}"{line}/>'


def lens(cx, cy, r, ring=None):
    parts = [circle(cx, cy, r, GLASS, EDGE, max(3, r / 7))]
    if ring:
        parts.append(circle(cx, cy, r + r / 5, "none", ring, max(3, r / 10)))
    parts += [circle(cx, cy, r * 0.55, LENS), circle(cx + r * 0.22, cy - r * 0.22, r * 0.18, SHINE, opacity=0.8)]
    return parts


# --- Speakerphones: a round puck seen from above and in front ----------------------------------


def speakerphone(rx=200, ry=90, thick=20, top=BODY, ring=BLUE, center=RED, buttons=0, grille=False,
                 segments=0, screen=False, front_buttons=False, wireless=False, outer_ring=False):
    cx, cy = 240, 240 - thick / 2
    parts = [ellipse(cx, cy + thick, rx, ry, DARK), rect(cx - rx, cy, 2 * rx, thick, 0, DARK),
             ellipse(cx, cy, rx, ry, top)]
    if outer_ring:
        parts.append(ellipse(cx, cy, rx - 6, ry - 3, "none", BLUE, 3))
    parts.append(ellipse(cx, cy, rx * 0.75, ry * 0.69, DARK))
    if grille:
        for ring_index, scale in enumerate((0.28, 0.45, 0.62)):
            count = 8 + ring_index * 6
            for k in range(count):
                angle = 2 * math.pi * k / count
                parts.append(circle(cx + rx * scale * math.cos(angle), cy + ry * scale * math.sin(angle), 3.5, EDGE))
    if segments:
        for k in range(segments):
            start = 2 * math.pi * k / segments + 0.12
            end = 2 * math.pi * (k + 1) / segments - 0.12
            sx, sy = cx + rx * 0.88 * math.cos(start), cy + ry * 0.87 * math.sin(start)
            ex, ey = cx + rx * 0.88 * math.cos(end), cy + ry * 0.87 * math.sin(end)
            parts.append(path(f"M{n(sx)} {n(sy)} A{n(rx * 0.88)} {n(ry * 0.87)} 0 0 1 {n(ex)} {n(ey)}",
                              stroke=ring, width=6))
    else:
        parts.append(ellipse(cx, cy, rx * 0.88, ry * 0.87, "none", ring, 5))
    if buttons:
        for k in range(buttons):
            angle = math.pi / 2 + (k - (buttons - 1) / 2) * 0.38
            parts.append(circle(cx + rx * 0.88 * math.cos(angle), cy + ry * 0.87 * math.sin(angle), 9, EDGE,
                                DARK, 2))
    if screen:
        parts.append(rect(cx - 42, cy - 16, 84, 32, 8, GLASS, BLUE, 2))
    elif center:
        parts.append(circle(cx, cy, 16, center))
    if front_buttons:
        parts += [rect(cx - 70, cy + ry - 2, 44, thick - 4, 5, BLUE), rect(cx + 26, cy + ry - 2, 44, thick - 4, 5, RED)]
    if wireless:
        parts += adapter_body(392, 372, 0.45)
    return parts


# --- Webcams: a bar seen from the front on its clip -------------------------------------------


def webcam(width=320, height=100, lens_r=40, lens_ring=None, mics=1, led=True, shutter=False, light_bar=False,
           tof=False, second_lens=False, body=DARK):
    x, y = 240 - width / 2, 180
    parts = []
    if light_bar:
        parts.append(rect(x - 14, y - 14, width + 28, height + 28, (height + 28) / 2, "none", BLUE, 6))
    parts.append(rect(x, y, width, height, height / 2, body))
    cy = y + height / 2
    parts += lens(240, cy, lens_r, lens_ring)
    for k in range(mics):
        offset = width / 2 - height / 2 - k * 16
        parts += [circle(240 - offset, cy, 4.5, EDGE), circle(240 + offset, cy, 4.5, EDGE)]
    if led:
        parts.append(circle(240 + lens_r + 26, cy - lens_r / 2, 6, BLUE))
    if shutter:
        parts.append(rect(240 - lens_r - 16, y + 8, 2 * lens_r + 32, 14, 7, EDGE))
        parts.append(rect(240 - lens_r - 16, y + 8, 30, 14, 7, BLUE))
    if tof:
        parts += [circle(240 - lens_r - 40, cy, 12, GLASS, EDGE, 3), circle(240 - lens_r - 40, cy, 5, RED)]
    if second_lens:
        parts += lens(240 - lens_r - 48, cy, lens_r * 0.45)
    clip_top = y + height
    parts.append(path(f"M240 {n(clip_top)} L175 {n(clip_top + 70)} L305 {n(clip_top + 70)} Z", BODY))
    return parts


def ai_webcam():
    parts = [rect(130, 120, 220, 200, 60, DARK), rect(148, 138, 184, 164, 46, "none", EDGE, 4)]
    parts += lens(240, 220, 56, BLUE)
    parts += [circle(240, 150, 6, BLUE), path("M240 320 L180 380 L300 380 Z", BODY)]
    return parts


# --- Conference cameras: a base with a turning lens module ------------------------------------


def conference_camera(head="round", lens_r=48, lens_ring=None, base_width=260):
    parts = [rect(240 - base_width / 2, 300, base_width, 90, 24, DARK),
             rect(240 - base_width / 2 + 20, 320, base_width - 40, 8, 4, BLUE)]
    for k in range(6):
        parts.append(circle(240 - 50 + k * 20, 360, 4, EDGE))
    parts.append(rect(210, 270, 60, 40, 10, BODY))
    if head == "round":
        parts.append(circle(240, 190, 100, BODY))
        parts.append(circle(240, 190, 86, DARK))
    else:
        parts.append(rect(130, 100, 220, 175, 40, BODY))
        parts.append(rect(146, 116, 188, 143, 30, DARK))
    parts += lens(240, 190 if head == "round" else 188, lens_r, lens_ring)
    return parts


def video_bar():
    parts = [rect(40, 170, 400, 130, 34, DARK), rect(52, 182, 376, 106, 26, "none", EDGE, 3)]
    for side in (-1, 1):
        for row in range(4):
            for col in range(6):
                parts.append(circle(240 + side * (100 + col * 18), 206 + row * 19, 4, EDGE))
    parts += lens(240, 235, 40)
    parts += [rect(170, 300, 140, 8, 4, BLUE), path("M240 308 L180 370 L300 370 Z", BODY)]
    return parts


# --- Headsets ---------------------------------------------------------------------------------


def headset(mono=False, band=DARK, cushion=BODY, boom_tip=BLUE, small=False):
    scale = 0.85 if small else 1.0
    left, right = 240 - 120 * scale, 240 + 120 * scale
    top = 260 - 170 * scale
    parts = [path(f"M{n(left)} 260 C{n(left)} {n(top)} {n(right)} {n(top)} {n(right)} 260", stroke=band,
                  width=22)]
    cup_w, cup_h = 70 * scale, 120 * scale
    parts.append(rect(left - cup_w / 2, 230, cup_w, cup_h, 30 * scale, cushion))
    parts.append(rect(left - cup_w / 2 + 12, 250, cup_w - 24, cup_h - 40, 18 * scale, "none", EDGE, 3))
    if mono:
        parts.append(rect(right - 24, 240, 48, 70, 24, BODY))
    else:
        parts.append(rect(right - cup_w / 2, 230, cup_w, cup_h, 30 * scale, cushion))
    boom_start = 230 + cup_h - 10
    parts.append(path(f"M{n(left + 10)} {n(boom_start)} Q{n(left + 30)} 420 240 410", stroke=DARK, width=10))
    parts.append(circle(244, 410, 12, boom_tip))
    return parts


# --- USB adapters and the knob ----------------------------------------------------------------


def adapter_body(cx, cy, scale=1.0, plug="c"):
    w, h = 120 * scale, 200 * scale
    x, y = cx - w / 2, cy - h / 2
    plug_w = (46 if plug == "c" else 78) * scale
    plug_h = 56 * scale
    parts = [rect(cx - plug_w / 2, y - plug_h + 6 * scale, plug_w, plug_h, (14 if plug == "c" else 4) * scale, METAL),
             rect(x, y, w, h, 36 * scale, DARK), rect(x + 14 * scale, y + 14 * scale, w - 28 * scale,
                                                      h - 28 * scale, 26 * scale, BODY),
             circle(cx, cy + 20 * scale, 26 * scale, DARK, BLUE, 4 * scale), circle(cx, y + 34 * scale, 6 * scale,
                                                                                    BLUE)]
    if plug != "c":
        parts += [rect(cx - 22 * scale, y - plug_h + 20 * scale, 14 * scale, 12 * scale, 2 * scale, DARK),
                  rect(cx + 8 * scale, y - plug_h + 20 * scale, 14 * scale, 12 * scale, 2 * scale, DARK)]
    return parts


def adapter(plug="c"):
    return adapter_body(240, 270, 1.0, plug)


def knob():
    parts = [path("M240 330 C240 400 330 400 400 420", stroke=DARK, width=12),
             ellipse(240, 300, 170, 70, DARK), ellipse(240, 285, 170, 70, BODY),
             ellipse(240, 285, 150, 60, "none", BLUE, 5), ellipse(240, 265, 110, 46, DARK),
             rect(130, 220, 220, 45, 0, DARK), ellipse(240, 220, 110, 46, EDGE)]
    for k in range(16):
        angle = math.pi * (k + 0.5) / 16
        x = 240 + 110 * math.cos(angle)
        parts.append(path(f"M{n(x)} {n(222 + 44 * math.sin(angle))} L{n(x)} {n(264 + 44 * math.sin(angle))}",
                          stroke=BODY, width=3))
    parts += [ellipse(240, 220, 70, 28, BODY), circle(240, 220, 10, RED)]
    return parts


PICTURES = {
    # Speakerphones.
    "Q10": lambda: speakerphone(rx=175, ry=80, center=BLUE, buttons=3),
    "Q13": lambda: speakerphone(rx=175, ry=80, thick=30, center=None, front_buttons=True, grille=True),
    "Q14": lambda: speakerphone(grille=True, buttons=3, center=None),
    "Q14Max": lambda: speakerphone(thick=30, grille=True, buttons=4, center=RED, outer_ring=True),
    "Q15": lambda: speakerphone(rx=185, ry=84, thick=26, center=None, front_buttons=True, segments=4),
    "Q17": lambda: speakerphone(segments=6, buttons=3),
    "Q18": lambda: speakerphone(rx=210, ry=94, screen=True, buttons=4, segments=8),
    "Selka": lambda: speakerphone(top=EDGE, center=BLUE, grille=True),
    "Selka_Lite": lambda: speakerphone(rx=160, ry=72, top=EDGE, center=BLUE),
    "SelkaPlus": lambda: speakerphone(top=EDGE, center=RED, grille=True, outer_ring=True, buttons=3),
    "Q14_TNP": lambda: speakerphone(rx=180, ry=82, grille=True, buttons=3, center=None, wireless=True),
    "Q17_TNP": lambda: speakerphone(rx=180, ry=82, segments=6, buttons=3, wireless=True),
    "Q14_Max_TNP": lambda: speakerphone(rx=180, ry=82, thick=28, grille=True, buttons=4, outer_ring=True,
                                        wireless=True),
    # Webcams.
    "Borealis": ai_webcam,
    "W310": lambda: webcam(width=300, lens_r=36),
    "W320": lambda: webcam(mics=2),
    "W325": lambda: webcam(mics=2, shutter=True),
    "W330": lambda: webcam(width=330, light_bar=True),
    "W340Pro": lambda: webcam(width=340, height=116, lens_r=48, lens_ring=BLUE, mics=2),
    "W350": lambda: webcam(width=380, height=110, lens_r=44, mics=3),
    "W350Pro": lambda: webcam(width=380, height=110, lens_r=44, mics=3, second_lens=True, lens_ring=BLUE),
    "y410": lambda: webcam(width=350, height=110, lens_r=42, tof=True, mics=2),
    # Conference cameras.
    "KJ1": lambda: conference_camera(),
    "KJ1Pro": lambda: conference_camera(lens_r=56, lens_ring=BLUE),
    "KJ3": lambda: conference_camera(head="square", lens_r=56, lens_ring=BLUE, base_width=280),
    "QLX": video_bar,
    # Headsets.
    "ES15": lambda: headset(mono=True, small=True),
    "ES18": lambda: headset(mono=True),
    "ES20": lambda: headset(small=True, boom_tip=RED),
    "ES25V2": lambda: headset(band=BLUE),
    # Adapters and the knob.
    "X30": lambda: adapter("c"),
    "Dongle": lambda: adapter("a"),
    "USBControl": knob,
}

# Preview names that show another name's drawing in the device strip.
PREVIEW_ALIASES = {
    "q10": "Q10", "q15": "Q15", "Q14MAX": "Q14Max", "dongle": "Dongle", "W315": "W310", "W310_4K": "KJ1Pro",
    "W3202K": "W320", "W3204K": "W320", "W320_AF": "W320", "W330LED": "W330", "W340Pro_4K": "W340Pro",
    "W110": "W310", "W110_2K": "W310", "W110_4K": "W320", "W172": "KJ1Pro", "y410TOF": "y410", "y430": "y410",
    "Quasra_4K": "Quasra",
}

# The lit and unlit drawings of the speakerphones whose pages switch their light ring.
LIGHTS = {
    "light_q10_{}": lambda ring: speakerphone(rx=175, ry=80, center=BLUE, buttons=3, ring=ring),
    "light_q15_{}": lambda ring: speakerphone(rx=185, ry=84, thick=26, center=None, front_buttons=True,
                                              segments=4, ring=ring),
    "Q14_TNP_Light_{}": lambda ring: speakerphone(rx=180, ry=82, grille=True, buttons=3, center=None,
                                                  wireless=True, ring=ring),
    "Q17_TNP_Light_{}": lambda ring: speakerphone(rx=180, ry=82, segments=6, buttons=3, wireless=True, ring=ring),
    "Q14_MAX_TNP_Light_{}": lambda ring: speakerphone(rx=180, ry=82, thick=28, grille=True, buttons=4,
                                                      outer_ring=True, wireless=True, ring=ring),
}


def svg(parts, side):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}" viewBox="0 0 480 480">'
            + "".join(parts) + "</svg>\n")


def write(name, parts, side):
    (IMAGES / f"{name}.svg").write_text(svg(parts, side))


def main():
    for name, draw in PICTURES.items():
        if name in HAND_DRAWN:
            continue
        write(f"big_{name}", draw(), 480)
        write(f"preview_{name}", draw(), 124)
    for alias, name in PREVIEW_ALIASES.items():
        if name in HAND_DRAWN:
            (IMAGES / f"preview_{alias}.svg").write_text((IMAGES / f"preview_{name}.svg").read_text())
        else:
            write(f"preview_{alias}", PICTURES[name](), 124)
    for pattern, draw in LIGHTS.items():
        write(pattern.format("on"), draw(BLUE), 480)
        write(pattern.format("off"), draw(UNLIT), 480)


if __name__ == "__main__":
    main()
