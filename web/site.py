#!/usr/bin/env python3
"""Puts the page's folder together: the pack in two parts, the web app manifest, the icons and the
service worker with the list of every file it keeps for playing offline.

  site.py pack ASSET_DIR DIST_DIR
      pack-first.bin: what the main screen draws (its pictures, every particle file and the
      particles' pictures) and pictures-later.json, the size of each picture still to come;
      pack-rest.bin: every other picture; pack.js: where each file lies in which part. Small
      files in the pack's folders (each language's index of its voices) go in the first part.
  site.py finish DIST_DIR ICON_DIR SW_TEMPLATE
      icons/ from the game's icon, manifest.webmanifest, and sw.js: the template with the list of
      the folder's files and their SHA-256, and a version made of them. Files that no longer
      belong (left over from an older build) are removed, so that the folder holds exactly what a
      web server needs.
"""
import hashlib
import json
import os
import shutil
import struct
import sys

# The main screen's pictures: the first frame waits for these and no others.
FIRST_PICTURES = [
    "MS_background.png", "Ms_title.png", "MS_play-button.png", "MS_Thela.png", "MS_Tyre.png",
    "more-appss.png", "share.png", "Sound-On.png", "Sound-OFF.png",
]
ICON_SIZES = [128, 256, 512]
THEME = "#f7c948"  # the loading cover's yellow
BACKGROUND = "#f7c948"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"site.py: {path} is not a PNG picture")
    return struct.unpack(">II", head[16:24])


def write_if_changed(path, data):
    """Writes only a real change, so that the build sees nothing new when nothing is."""
    if isinstance(data, str):
        data = data.encode()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def pack(asset_dir, dist):
    os.makedirs(dist, exist_ok=True)
    names = sorted(n for n in os.listdir(asset_dir)
                   if n.endswith((".png", ".plist")) and n != "chaatcart-icon.png")
    # Small files of the pack's folders (each language's index of its spoken clips): first too.
    extras = sorted(os.path.relpath(os.path.join(root, n), asset_dir).replace(os.sep, "/")
                    for root, _, files in os.walk(asset_dir) if root != asset_dir
                    for n in files if not n.endswith((".mp3", ".png", ".plist")))
    missing = [n for n in FIRST_PICTURES if n not in names]
    if missing:
        raise SystemExit(f"site.py: the main screen's pictures are not in the pack: {missing}")
    first = [n for n in names
             if n in FIRST_PICTURES or n.endswith(".plist") or n.startswith("particle_")]
    first += extras
    rest = [n for n in names if n not in first]
    later = {n: list(png_size(os.path.join(asset_dir, n))) for n in rest if n.endswith(".png")}
    contents = {"first": [(n, open(os.path.join(asset_dir, n), "rb").read()) for n in first],
                "rest": [(n, open(os.path.join(asset_dir, n), "rb").read()) for n in rest]}
    contents["first"].append(("pictures-later.json",
                              json.dumps(later, sort_keys=True, separators=(",", ":")).encode()))
    table = {"parts": {}, "files": []}
    for part, files in contents.items():
        blob = b"".join(data for _, data in files)
        file = f"pack-{part}.bin"
        write_if_changed(os.path.join(dist, file), blob)
        table["parts"][part] = {"file": file, "size": len(blob)}
        at = 0
        for name, data in files:
            table["files"].append([name, part, at, len(data)])
            at += len(data)
    write_if_changed(os.path.join(dist, "pack.js"),
                     "// Where each file of the pack lies: [name, part, offset, size].\n"
                     "var chaatcartPack = " + json.dumps(table, separators=(",", ":")) + ";\n")


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 16), b""):
            h.update(chunk)
    return h.hexdigest()


def finish(dist, icon_dir, template):
    os.makedirs(os.path.join(dist, "icons"), exist_ok=True)
    icons = []
    for size in ICON_SIZES:
        source = os.path.join(icon_dir, f"{size}x{size}", "apps")
        found = [n for n in os.listdir(source) if n.endswith(".png")]
        if not found:
            raise SystemExit(f"site.py: no icon in {source}")
        target = f"icons/icon-{size}.png"
        with open(os.path.join(source, found[0]), "rb") as f:
            write_if_changed(os.path.join(dist, target), f.read())
        icons.append({"src": target, "sizes": f"{size}x{size}", "type": "image/png",
                      "purpose": "any"})
    manifest = {
        "name": "Chaat Cart",
        "short_name": "Chaat Cart",
        "description": "Cook Indian street food: bhel puri, pani puri, samosa and sev puri.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "any",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "icons": icons,
    }
    write_if_changed(os.path.join(dist, "manifest.webmanifest"),
                     json.dumps(manifest, indent=2) + "\n")

    # Exactly the page's files: what the build made, nothing left from before.
    wanted = {"index.html", "chaatcart.js", "chaatcart.wasm", "pack.js", "manifest.webmanifest",
              "sw.js"}
    wanted |= {f"pack-{p}.bin" for p in ("first", "rest")}
    wanted |= {i["src"] for i in icons}
    for root, dirs, files in os.walk(dist):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), dist)
            if rel in wanted or rel.startswith("sounds/") and rel.endswith(".mp3"):
                continue
            os.remove(os.path.join(root, name))
        for name in list(dirs):
            path = os.path.join(root, name)
            if not os.listdir(path):
                os.rmdir(path)

    files = []
    for root, _, names in os.walk(dist):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), dist).replace(os.sep, "/")
            if rel == "sw.js":
                continue
            path = os.path.join(root, name)
            # Each language's spoken clips are a group of their own ("voices-hi"); the rest is
            # the game's.
            parts = rel.split("/")
            group = f"voices-{parts[2]}" if parts[:2] == ["sounds", "voices"] else "game"
            files.append({"url": rel, "size": os.path.getsize(path), "sha256": sha256(path),
                          "group": group})
    files.sort(key=lambda f: f["url"])
    version = hashlib.sha256(
        "".join(f"{f['url']} {f['sha256']}\n" for f in files).encode()).hexdigest()[:16]
    with open(template) as f:
        text = f.read()
    listing = json.dumps({"version": version, "files": files}, indent=1)
    if "/*FILES*/" not in text:
        raise SystemExit(f"site.py: {template} has no /*FILES*/ to fill in")
    write_if_changed(os.path.join(dist, "sw.js"), text.replace("/*FILES*/", listing))


def main(argv):
    if len(argv) == 4 and argv[1] == "pack":
        pack(argv[2], argv[3])
    elif len(argv) == 5 and argv[1] == "finish":
        finish(argv[2], argv[3], argv[4])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
