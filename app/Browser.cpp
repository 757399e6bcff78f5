#include "app/Browser.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/StorageSync.h"

namespace kestmoor::browser {

namespace {

// JavaScript of the page's side, which the formatter would read as C++.
// clang-format off
EM_JS(char*, kestmoor_query, (), {
    const text = location.search || "";
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// One IndexedDB copy of the in-memory settings folder. IDBFS makes the whole copy in one readwrite
// transaction of IndexedDB, and a transaction is applied whole or not at all, also when the page is closed
// while it runs. The copy starts only after a write has renamed its complete temporary file over the
// settings file (PlayerPrefs' saved hook), so the folder it copies holds one whole settings file, never a
// part: the stored file is always the old one or the new one.
EM_JS(void, kestmoor_copy_storage, (), {
    FS.syncfs(false, (error) => {
        if (error) console.warn("kestmoor: the settings could not be stored in the browser: " + error);
        _kestmoor_storage_copied();
    });
});

EM_JS(int, kestmoor_take_pause_request, (), {
    const asked = Module.kestmoorPauseRequested === true;
    Module.kestmoorPauseRequested = false;
    return asked ? 1 : 0;
});

EM_JS(void, kestmoor_show_failure, (const char* message), {
    if (typeof Module.kestmoorFail === "function") Module.kestmoorFail(UTF8ToString(message));
});
// clang-format on

void StartCopy() {
    kestmoor_copy_storage();
}

engine::StorageSync& Sync() {
    static engine::StorageSync sync(&StartCopy);
    return sync;
}

void Saved() {
    Sync().Request();
}

} // namespace

std::string Query() {
    char* text = kestmoor_query();
    std::string query = text ? text : "";
    std::free(text);
    return query;
}

void KeepSettingsStored() {
    engine::PlayerPrefs::SetSavedHook(&Saved);
}

bool TakePauseRequest() {
    return kestmoor_take_pause_request() != 0;
}

void ShowFailure(const std::string& message) {
    kestmoor_show_failure(message.c_str());
}

} // namespace kestmoor::browser

// The page's IndexedDB copy has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void kestmoor_storage_copied() {
    kestmoor::browser::Sync().Finished();
}
