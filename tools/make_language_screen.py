#!/usr/bin/env python3
"""Writes screens/LanguageScreen.json, the language carousel: 32 positions that are alike but for
their language, so they are made here rather than copied by hand.

    tools/make_language_screen.py           write the screen file
    tools/make_language_screen.py --check   exit 1 if the file is not what this script writes

Each position is a flag (assets/flags/<Key>.svg) carrying the language's own name and its confirm
button, so that what is shown always belongs together; the carousel shows one flag at a time.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCREEN = ROOT / "screens" / "LanguageScreen.json"

# Carousel positions. The first eleven and the added languages keep the places the device-language
# start table gives them (Greek starts at 24, Thai takes 23); Hindi, Arabic, Irish and Thai have no
# device start of their own.
ORDER = [
    "English", "Russian", "French", "Italian", "German", "Spanish", "Japanese", "Korean", "Hindi",
    "Portuguese", "Turkish", "Danish", "Dutch", "Norwegian", "Czech", "Finnish", "Polish", "Swedish",
    "Arabian", "Icelandic", "Irish", "Chinese", "Indonesian", "Thai", "Greek", "Vietnamese",
    "Hungarian", "Bulgarian", "Slovak", "Lithuanian", "Slovenian", "Romanian",
]

WHITE = [1, 1, 1, 1]
BUTTON_TEXT = [0.15, 0.15, 0.2, 1]
BUTTON_TEXT_PRESSED = [0.45, 0.45, 0.5, 1]


def position(key):
    confirm = "Confirm" + key
    return "Flag" + key, {
        "rect": [240, 0, 600, 400],
        "active": False,
        "image": {"picture": f"assets/flags/{key}.svg", "color": WHITE},
        "children": {
            "Name" + key: {
                "rect": [-200, 440, 1000, 150],
                "label": {"size": 80, "minSize": 36, "color": WHITE, "bold": True},
                "components": {"LanguageName": {"language": key}},
            },
            confirm: {
                "rect": [-50, 700, 700, 160],
                "image": {"radius": 70, "shadow": 6, "color": WHITE},
                "label": {"text": "Confirm your choice", "size": 56, "minSize": 24, "color": BUTTON_TEXT},
                "button": {"onClick": [{"call": "LanguageSelection.LS", "on": confirm}]},
                "components": {
                    "UIButtonInfo": {},
                    "ButtonColor": {"ButtonUI": confirm, "TextColorNew": BUTTON_TEXT_PRESSED,
                                    "TextColorOld": BUTTON_TEXT},
                    "Language": {"MyText": confirm, "text": "Confirm your choice"},
                    "LanguageSelection": {key: True, "Image_Load": "MenuShadow"},
                },
            },
        },
    }


def arrow(name, picture, x, operation):
    return name, {
        "rect": [x, 760, 160, 160],
        "image": {"picture": picture, "color": WHITE},
        "button": {"onClick": [{"call": "ManagerLanguage." + operation}]},
    }


def screen():
    positions = dict(position(k) for k in ORDER)
    carousel = {
        "rect": [0, 640, 1080, 1100],
        "components": {
            "ManagerLanguage": {
                "NameLanguage": ["Name" + k for k in ORDER],
                "ImageLanguage": ["Flag" + k for k in ORDER],
            }
        },
        "children": positions,
    }
    return {
        "comment": "The language choice, written by tools/make_language_screen.py (edit the script, not this file). "
                   "The carousel starts on the device language; a confirm button stores its language and fades to the menu.",
        "objects": {
            "Camera": {"camera": {"background": [0.18, 0.4, 0.78, 1]}},
            "Canvas": {
                "rect": [0, 0, 1080, 1920],
                "children": dict([
                    ("Heading", {
                        "rect": [40, 300, 1000, 200],
                        "label": {"text": "Choose your language", "size": 80, "minSize": 40, "color": WHITE,
                                  "bold": True},
                        "components": {"Language": {"MyText": "Heading", "text": "Choose your language"}},
                    }),
                    ("Carousel", carousel),
                    arrow("BackLanguage", "assets/ui/arrow_back.svg", 50, "BackLanguage"),
                    arrow("NextLanguage", "assets/ui/arrow_next.svg", 870, "NextLanguage"),
                    ("MenuShadow", {
                        "rect": [0, 0, 1080, 1920],
                        "image": {"color": [0, 0, 0, 0]},
                        "components": {"PanelShadow": {"ButtonUI": "LanguageButtonsOnly", "NameScene": "MenuScreen"}},
                        # Only the language buttons start this transition: the panel's own click
                        # element is never shown.
                        "children": {
                            "LanguageButtonsOnly": {"rect": [0, 0, 0, 0], "active": False,
                                                    "components": {"UIButtonInfo": {}}},
                        },
                    }),
                    ("FadeIn", {
                        "rect": [0, 0, 1080, 1920],
                        "image": {"color": [0, 0, 0, 1]},
                        "components": {"FadeInOut": {}},
                    }),
                ]),
            },
        },
    }


def dumps(value, indent=0, width=110):
    """JSON with small values on one line and the rest spread over lines, two blanks a level."""
    flat = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or indent + len(flat) <= width and not _has_children(value):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list) and not any(isinstance(v, (dict, list)) for v in value):
        lines, line = [], ""
        for v in value:
            item = json.dumps(v, ensure_ascii=False)
            if line and len(pad) + len(line) + len(item) + 2 > width:
                lines.append(pad + line)
                line = ""
            line += (" " if line else "") + item + ","
        lines.append(pad + line[:-1])
        return "[\n" + "\n".join(lines) + "\n" + " " * indent + "]"
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def _has_children(value):
    return isinstance(value, dict) and ("children" in value or "objects" in value)


def main():
    names = json.loads((ROOT / "content" / "language_names.json").read_text(encoding="utf-8"))
    if sorted(ORDER) != sorted(names) or len(set(ORDER)) != len(ORDER):
        sys.exit("make_language_screen: ORDER must hold each of the 32 language keys once")
    text = dumps(screen()) + "\n"
    if sys.argv[1:] == ["--check"]:
        if not SCREEN.exists() or SCREEN.read_text(encoding="utf-8") != text:
            sys.exit(f"{SCREEN.relative_to(ROOT)} is out of date: run tools/make_language_screen.py")
        return
    if sys.argv[1:]:
        sys.exit(__doc__)
    SCREEN.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
