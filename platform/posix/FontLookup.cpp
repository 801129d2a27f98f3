// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FontLookup.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <tuple>

namespace platform {
namespace {
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FileExists(const std::string &path) {
    struct stat info = {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// These few declarations are all of fontconfig's interface we use.
struct FcConfig;
struct FcPattern;
using FcChar8 = unsigned char;
using FcBool = int;
enum FcResult { FcResultMatch = 0, FcResultNoMatch = 1 };
enum FcMatchKind { FcMatchPattern = 0 };
constexpr const char *FC_FILE = "file";
constexpr const char *FC_FAMILY = "family";

// fontconfig's best face for the query: its file and its family ("" and "" when fontconfig is
// not there or knows no font at all).
struct TFontAnswer {
    std::string File;
    std::string Family;
};

TFontAnswer AskFontconfig(const std::string &family, bool bold, bool italic) {
    void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return {};
    using InitFn = FcConfig *(*)();
    using ParseFn = FcPattern *(*)(const FcChar8 *);
    using SubstituteFn = FcBool (*)(FcConfig *, FcPattern *, FcMatchKind);
    using DefaultFn = void (*)(FcPattern *);
    using MatchFn = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);
    using GetStringFn = FcResult (*)(const FcPattern *, const char *, int, FcChar8 **);
    using DestroyFn = void (*)(FcPattern *);
    using ConfigDestroyFn = void (*)(FcConfig *);
    using FiniFn = void (*)();
    auto init = reinterpret_cast<InitFn>(dlsym(library, "FcInitLoadConfigAndFonts"));
    auto parse = reinterpret_cast<ParseFn>(dlsym(library, "FcNameParse"));
    auto substitute = reinterpret_cast<SubstituteFn>(dlsym(library, "FcConfigSubstitute"));
    auto defaults = reinterpret_cast<DefaultFn>(dlsym(library, "FcDefaultSubstitute"));
    auto match = reinterpret_cast<MatchFn>(dlsym(library, "FcFontMatch"));
    auto getString = reinterpret_cast<GetStringFn>(dlsym(library, "FcPatternGetString"));
    auto destroy = reinterpret_cast<DestroyFn>(dlsym(library, "FcPatternDestroy"));
    auto configDestroy = reinterpret_cast<ConfigDestroyFn>(dlsym(library, "FcConfigDestroy"));
    auto fini = reinterpret_cast<FiniFn>(dlsym(library, "FcFini"));
    TFontAnswer found;
    if (init && parse && substitute && defaults && match && getString && destroy && configDestroy &&
        fini) {
        FcConfig *config = init();
        std::string query = family;
        if (bold)
            query += ":bold";
        if (italic)
            query += ":italic";
        FcPattern *pattern = parse(reinterpret_cast<const FcChar8 *>(query.c_str()));
        if (config && pattern) {
            substitute(config, pattern, FcMatchPattern);
            defaults(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern *best = match(config, pattern, &result);
            // With any font installed fontconfig answers something: the face asked for, or the
            // nearest it has by its own rules (metric twins, then the generic family).
            FcChar8 *file = nullptr;
            FcChar8 *matchedFamily = nullptr;
            if (best && getString(best, FC_FILE, 0, &file) == FcResultMatch && file &&
                FileExists(reinterpret_cast<const char *>(file))) {
                found.File = reinterpret_cast<const char *>(file);
                if (getString(best, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
                    found.Family = reinterpret_cast<const char *>(matchedFamily);
            }
            if (best)
                destroy(best);
        }
        if (pattern)
            destroy(pattern);
        // Asked once per face and remembered: nothing of fontconfig is kept.
        if (config)
            configDestroy(config);
        fini();
    }
    dlclose(library);
    return found;
}

std::vector<std::string> &Folders() {
    static std::vector<std::string> folders = DefaultFontFolders();
    return folders;
}

std::string FolderPath(const std::string &family, bool bold, bool italic) {
    std::string stem = family;
    stem.erase(std::remove(stem.begin(), stem.end(), ' '), stem.end());
    std::string face = bold && italic ? "BoldItalic"
                       : bold         ? "Bold"
                       : italic       ? "Italic"
                                      : "Regular";
    for (std::string folder : Folders()) {
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        const std::string path = folder + stem + "-" + face + ".ttf";
        if (FileExists(path))
            return path;
    }
    return "";
}

std::string Find(const std::string &family, bool bold, bool italic) {
    const TFontAnswer answer = AskFontconfig(family, bold, italic);
    if (!answer.File.empty() && Lower(answer.Family) == Lower(family))
        return answer.File;
    // fontconfig may not be there, or may not know the family the folders hold.
    std::string path = FolderPath(family, bold, italic);
    if (path.empty() && (bold || italic))
        path = FolderPath(family, false, false); // the renderer adds the style itself
    if (!path.empty())
        return path;
    // The family is not installed: fontconfig's nearest face.
    if (!answer.File.empty())
        return answer.File;
    // Without fontconfig, any face of the set is better than no text.
    for (const char *other : {"Liberation Serif", "Liberation Sans", "Liberation Mono"}) {
        path = FolderPath(other, bold, italic);
        if (path.empty())
            path = FolderPath(other, false, false);
        if (!path.empty())
            return path;
    }
    return "";
}

std::map<std::tuple<std::string, bool, bool>, std::string> &Known() {
    static std::map<std::tuple<std::string, bool, bool>, std::string> known;
    return known;
}
// A look-up begun ahead (FindFontFileSoon). Its thread writes its answer into Known(); every
// other use of the answers or the folders waits for it first.
struct TLookupAhead {
    std::thread Thread;
    void Join() {
        if (Thread.joinable())
            Thread.join();
    }
    ~TLookupAhead() { Join(); }
};
TLookupAhead &Ahead() {
    // Made after the answers and the folders, so that it goes (and waits) before them.
    Known();
    Folders();
    static TLookupAhead ahead;
    return ahead;
}
} // namespace

void FindFontFileSoon(const std::string &family, bool bold, bool italic) {
    TLookupAhead &ahead = Ahead();
    ahead.Join();
    const auto key = std::make_tuple(family, bold, italic);
    if (Known().count(key))
        return;
    try {
        ahead.Thread = std::thread(
            [key] { Known()[key] = Find(std::get<0>(key), std::get<1>(key), std::get<2>(key)); });
    } catch (const std::system_error &) {
        // No thread to be had: the look-up is made when it is asked for.
    }
}

void FinishFontLookupAhead() {
    Ahead().Join();
}

std::string FindFontFile(const std::string &family, bool bold, bool italic) {
    Ahead().Join();
    auto &known = Known();
    const auto key = std::make_tuple(family, bold, italic);
    const auto seen = known.find(key);
    if (seen != known.end())
        return seen->second;
    const std::string path = Find(family, bold, italic);
    known[key] = path;
    return path;
}

std::vector<std::string> DefaultFontFolders() {
    return {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"};
}

void SetFontFolders(const std::vector<std::string> &folders) {
    Ahead().Join();
    Folders() = folders;
    Known().clear();
}
} // namespace platform
