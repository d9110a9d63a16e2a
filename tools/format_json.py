#!/usr/bin/env python3
"""Rewrites JSON files in the project's layout: 2-space indent, short arrays and objects of
plain values kept on one line, key order and non-ASCII text kept as they are."""
import json
import sys


def fmt(v, indent=0):
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        flat = all(not isinstance(x, dict) and (not isinstance(x, list) or all(not isinstance(y, (dict, list)) for y in x)) for x in v.values())
        one = "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + fmt(x) for k, x in v.items()) + "}"
        if flat and len(one) + len(pad) <= 100:
            return one
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + fmt(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        one = "[" + ", ".join(fmt(x) for x in v) + "]"
        if all(not isinstance(x, (dict, list)) or (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x)) for x in v) and len(one) + len(pad) <= 100:
            return one
        return "[\n" + ",\n".join(pad + "  " + fmt(x, indent + 1) for x in v) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        with open(path, "w", encoding="utf-8") as f:
            f.write(fmt(data) + "\n")
