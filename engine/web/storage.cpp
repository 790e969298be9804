/*
 * Passes C strings and a callback across to the page's JavaScript.
 */
#include "engine/web/storage.h"

#include <memory>

// The JavaScript side (engine/web/library_web.js).
extern "C" {
void chaatcart_storage_open(const char* dir, void (*ready)(void*), void* arg);
void chaatcart_storage_persist();
int chaatcart_offer_download(const char* path, const char* name, const char* type);
}

namespace eng::web {

namespace {

// Takes back ownership of the heap copy made in openWritableDirectory(), so the page must call it
// exactly once: a second call would use freed memory, and no call would leak it.
void callReady(void* arg) {
  std::unique_ptr<std::function<void()>> ready(static_cast<std::function<void()>*>(arg));
  if (*ready) (*ready)();
}

}  // namespace

void openWritableDirectory(const std::string& dir, std::function<void()> ready) {
  chaatcart_storage_open(dir.c_str(), callReady, new std::function<void()>(std::move(ready)));
}

void persistWritableDirectory() { chaatcart_storage_persist(); }

bool offerDownload(const std::string& path, const std::string& name, const std::string& type) {
  return chaatcart_offer_download(path.c_str(), name.c_str(), type.c_str()) != 0;
}

}  // namespace eng::web
