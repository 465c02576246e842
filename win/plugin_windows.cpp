// Plug-in loading on Windows, as the real host does it: the plug-in sits in the
// game folder, LoadLibrary runs its DllMain, which registers the script and the
// keyboard handler with the host, and FreeLibrary runs it again to unregister
// both. The loader watches the host calls made during each of the two and
// requires exactly the registration the host relies on.
#include "sim/host/plugin.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

namespace sim {

namespace {

namespace fs = std::filesystem;

struct HostCall {
    const char* function;
    const void* first;
    const void* second;
};

// Installed as the backend while DllMain runs: records each host call and passes
// the registrations on to the host. DllMain runs under the loader's lock, where a
// script cannot wait and no native can be called, so those are only recorded.
class EntryWatch final : public HostBackend {
  public:
    EntryWatch() : next(InstalledBackend()) { InstallBackend(this); }
    ~EntryWatch() override { InstallBackend(next); }
    EntryWatch(const EntryWatch&) = delete;
    EntryWatch& operator=(const EntryWatch&) = delete;

    void ScriptRegister(void* module, ScriptFunction script) override {
        Record("scriptRegister", module, reinterpret_cast<const void*>(script));
        if (next != nullptr) {
            next->ScriptRegister(module, script);
        }
    }
    void ScriptUnregister(void* module) override {
        Record("scriptUnregister", module);
        if (next != nullptr) {
            next->ScriptUnregister(module);
        }
    }
    void KeyboardHandlerRegister(KeyboardHandler handler) override {
        Record("keyboardHandlerRegister", reinterpret_cast<const void*>(handler));
        if (next != nullptr) {
            next->KeyboardHandlerRegister(handler);
        }
    }
    void KeyboardHandlerUnregister(KeyboardHandler handler) override {
        Record("keyboardHandlerUnregister", reinterpret_cast<const void*>(handler));
        if (next != nullptr) {
            next->KeyboardHandlerUnregister(handler);
        }
    }
    void ScriptWait(uint32_t) override { Record("scriptWait"); }
    void NativeInit(uint64_t) override { Record("nativeInit"); }
    void NativePush64(uint64_t) override { Record("nativePush64"); }
    uint64_t* NativeCall() override {
        Record("nativeCall");
        return &resultSlot;
    }

    std::vector<HostCall> calls;

  private:
    void Record(const char* function, const void* first = nullptr, const void* second = nullptr) {
        calls.push_back(HostCall{function, first, second});
    }

    HostBackend* next;
    uint64_t resultSlot = 0;
};

std::string Pointer(const void* value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(value)));
    return text;
}

std::string Describe(const std::vector<HostCall>& calls) {
    if (calls.empty()) {
        return "no host call";
    }
    std::string out;
    for (const HostCall& call : calls) {
        out += out.empty() ? "" : ", ";
        out += call.function;
        out += "(";
        if (call.first != nullptr || call.second != nullptr) {
            out += Pointer(call.first);
        }
        if (call.second != nullptr) {
            out += ", " + Pointer(call.second);
        }
        out += ")";
    }
    return out;
}

bool Is(const HostCall& call, const char* function) { return std::string_view(call.function) == function; }

// Code of the plug-in itself, not of the host or of the runtime.
bool InModule(const void* address, HMODULE module) {
    HMODULE owner = nullptr;
    return address != nullptr &&
           GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &owner) &&
           owner == module;
}

// What is wrong with the host calls DllMain made on load, or "".
std::string LoadProblem(const std::vector<HostCall>& calls, HMODULE module) {
    if (calls.size() != 2 || !Is(calls[0], "scriptRegister") || !Is(calls[1], "keyboardHandlerRegister")) {
        return "its DllMain made " + Describe(calls);
    }
    if (calls[0].first != module) {
        return "its DllMain registered the script under module " + Pointer(calls[0].first) +
               ", not under its own handle " + Pointer(module);
    }
    if (!InModule(calls[0].second, module)) {
        return "the script it registered (" + Pointer(calls[0].second) + ") is not code of the plug-in";
    }
    if (!InModule(calls[1].first, module)) {
        return "the keyboard handler it registered (" + Pointer(calls[1].first) +
               ") is not code of the plug-in";
    }
    return "";
}

// What is wrong with the host calls DllMain made on unload, or "".
std::string UnloadProblem(const std::vector<HostCall>& calls, HMODULE module, const void* handler) {
    if (calls.size() != 2 || !Is(calls[0], "scriptUnregister") ||
        !Is(calls[1], "keyboardHandlerUnregister")) {
        return "its DllMain made " + Describe(calls);
    }
    if (calls[0].first != module) {
        return "its DllMain unregistered the script of module " + Pointer(calls[0].first) +
               ", not of its own handle " + Pointer(module);
    }
    if (calls[1].first != handler) {
        return "its DllMain unregistered the keyboard handler " + Pointer(calls[1].first) +
               ", not the handler it registered, " + Pointer(handler);
    }
    return "";
}

// The system's reason in words, then its number: Wine's own texts are terse, so
// the common reasons a plug-in does not load are said here.
std::string LastError() {
    const DWORD code = GetLastError();
    std::string text;
    if (code == ERROR_MOD_NOT_FOUND) {
        text = "it, or a DLL it imports, was not found";
    } else if (code == ERROR_PROC_NOT_FOUND) {
        text = "a function it imports is missing from the DLL that should export it";
    } else if (code == ERROR_BAD_EXE_FORMAT) {
        text = "it is not a 64-bit Windows DLL (a file of another kind, or built for another machine)";
    } else if (code == ERROR_DLL_INIT_FAILED) {
        text = "its DllMain returned FALSE";
    } else {
        char words[512] = {};
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, code, 0, words, sizeof words, nullptr);
        text.assign(words, length);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
            text.pop_back();
        }
    }
    return (text.empty() ? "" : text + " ") + "(Windows error " + std::to_string(code) + ")";
}

} // namespace

std::string Plugin::Install(const std::string& path, const fs::path& gameFolder, std::string* error) {
    const fs::path installed = gameFolder / fs::path(path).filename();
    std::error_code ec;
    fs::copy_file(path, installed, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *error = "cannot put the plug-in " + path + " into the game folder: " + ec.message();
        return "";
    }
    return installed.string();
}

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string* error) {
    const std::string name = fs::path(path).filename().string();
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, nullptr);
    std::vector<HostCall> calls;
    HMODULE module = nullptr;
    {
        EntryWatch watch;
        module = LoadLibraryW(fs::path(path).c_str());
        calls = std::move(watch.calls);
    }
    if (module == nullptr) {
        *error = "cannot load plug-in " + path + ": " + LastError();
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->handle = module;
    plugin->ownEntry = true;
    plugin->libraryPath = path;

    const std::string problem = LoadProblem(calls, module);
    if (!problem.empty()) {
        *error = "loading " + name + ": " + problem +
                 "; on load the host expects scriptRegister(its module handle, its script), then "
                 "keyboardHandlerRegister(its handler)";
        return nullptr; // unloaded again on the way out
    }
    plugin->scriptMainFunction = reinterpret_cast<ScriptFunction>(const_cast<void*>(calls[0].second));
    plugin->keyboardFunction = reinterpret_cast<KeyboardHandler>(const_cast<void*>(calls[1].first));
    return plugin;
}

Plugin::~Plugin() {
    std::string ignored;
    Unload(&ignored);
}

bool Plugin::Unload(std::string* error) {
    if (handle == nullptr) {
        return true;
    }
    const auto module = static_cast<HMODULE>(handle);
    handle = nullptr;
    std::vector<HostCall> calls;
    BOOL freed = FALSE;
    {
        EntryWatch watch;
        freed = FreeLibrary(module);
        calls = std::move(watch.calls);
    }
    if (!freed) {
        *error = "cannot unload plug-in " + libraryPath + ": " + LastError();
        return false;
    }
    if (scriptMainFunction == nullptr) {
        return true; // refused at load: nothing was registered that must go
    }
    const std::string problem = UnloadProblem(calls, module, reinterpret_cast<const void*>(keyboardFunction));
    if (!problem.empty()) {
        *error = "unloading " + fs::path(libraryPath).filename().string() + ": " + problem +
                 "; on unload the host expects scriptUnregister(its module handle), then "
                 "keyboardHandlerUnregister(the handler it registered)";
        return false;
    }
    return true;
}

void* Plugin::Symbol(const char* name) const {
    return handle != nullptr ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name))
                             : nullptr;
}

bool Plugin::IsLoaded(const std::string& path) { return GetModuleHandleW(fs::path(path).c_str()) != nullptr; }

} // namespace sim
