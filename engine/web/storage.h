// Files in the browser: the writable directory kept in the page's IndexedDB, and files offered to
// the user as downloads.
//
// - openWritableDirectory mounts a folder of emscripten's file system on IndexedDB, reads back
//   what was kept there, then calls `ready` from the browser's event loop. The key-value store and
//   the camera picture live there as on the desktop (plain files). Without browser storage (a
//   private window that refuses it) the folder still works, for this visit only.
// - persistWritableDirectory copies the folder's present state to IndexedDB in the background;
//   calls made while a copy runs are merged into one more copy. The program calls it after the
//   store has been flushed, so a flush on the web is as lasting as one on the desktop.
// The JavaScript side lives in engine/web/library_web.js.
#pragma once

#include <functional>
#include <string>

namespace eng::web {

void openWritableDirectory(const std::string& dir, std::function<void()> ready);
void persistWritableDirectory();

// Offers the file at `path` as a download named `name` (MIME type `type`). False if it cannot
// be read.
bool offerDownload(const std::string& path, const std::string& name, const std::string& type);

}  // namespace eng::web
