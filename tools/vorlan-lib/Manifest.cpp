// SPDX-License-Identifier: GPL-2.0-or-later
#include "Manifest.h"

#include "Files.h"
#include "assets/Signature.h"
#include "framework/Exception.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {
// Turns a Manifest into the text of library.txt and back. FormatManifest writes the lines in a
// fixed order with the kind first, and ParseManifest needs the kind first too, because it decides
// which other lines are allowed. The parser goes through the text once, gives each field to Parser
// for checking, and looks for missing parts at the end. Parser holds the label and the current
// line number, so SetLine has to run before a line's fields are checked for the message to point
// at the right place.
std::string Number(int64_t value) {
    return std::to_string(value);
}

// Each single space separates, so "a  b" gives "a", "" and "b"; a doubled space therefore changes
// the field count and the line is refused. The result holds at least one field, even for an empty
// line.
std::vector<std::string> SplitFields(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        // Without a further space the count is huge, and substr cuts it to the end of the line.
        fields.push_back(line.substr(start, space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return fields;
}

class Parser {
  public:
    Parser(const std::string &label) : FLabel(label) {}

    // Never returns, so the code after a failed check can rely on the checked condition.
    [[noreturn]] void Fail(const std::string &why) const {
        throw Exception(FLabel + ":" + Number(FLine) + ": " + why);
    }
    void SetLine(int line) { FLine = line; }

    // A decimal number in [low, high]: an optional '-' (only when low < 0), then digits.
    int64_t Integer(const std::string &field, const char *what, int64_t low, int64_t high) const {
        size_t i = 0;
        bool negative = false;
        // Where low is 0 the '-' is left in place and fails the digit test below.
        if (low < 0 && !field.empty() && field[0] == '-') {
            negative = true;
            i = 1;
        }
        // Catches an empty field and a lone "-". At most 11 digits are let through, so the sum
        // stays below 10^11 and cannot overflow 64 bits before the range test.
        if (i == field.size() || field.size() - i > 11)
            Fail(std::string(what) + " \"" + field + "\" is not a decimal number");
        int64_t value = 0;
        for (; i < field.size(); ++i) {
            if (field[i] < '0' || field[i] > '9')
                Fail(std::string(what) + " \"" + field + "\" is not a decimal number");
            value = value * 10 + (field[i] - '0');
        }
        // The lowest 32-bit value works as well: 2147483648 is built in 64 bits and only then
        // negated.
        if (negative)
            value = -value;
        if (value < low || value > high)
            Fail(std::string(what) + " " + field + " is out of range " + Number(low) + ".." +
                 Number(high));
        return value;
    }

    // The message counts digits and bytes: for count 12 it asks for 24 digits (12 bytes).
    void Hex(const std::string &field, const char *what, uint8_t *bytes, size_t count) const {
        if (!FromHex(field, bytes, count))
            Fail(std::string(what) + " must be " + Number(int64_t(count) * 2) +
                 " lower-case hex digits (" + Number(int64_t(count)) + " bytes), not \"" + field +
                 "\"");
    }

    std::string File(const std::string &field) const {
        if (!IsPlainFileName(field))
            Fail("file name \"" + field + "\" must be a plain name inside the folder");
        return field;
    }

  private:
    std::string FLabel;
    int FLine = 0;
};
} // namespace

// ".." is searched for anywhere, so "a..b" is refused as well. "." is refused because it names the
// folder itself.
bool IsPlainFileName(const std::string &name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string FormatManifest(const Manifest &m) {
    std::string text;
    if (m.Kind == LibraryKind::Image) {
        text += "kind image\n";
        // The length is given because the four characters have no terminating NUL.
        text += "signature " + std::string(m.Signature, 4) + "\n";
        text += "reserved " + ToHex(m.Reserved, 4) + "\n";
        text += "# entry INDEX RED GREEN BLUE FLAG\n";
        // All 256 entries are written, unused ones too, since the parser refuses an image manifest
        // that lacks one.
        for (int i = 0; i < 256; ++i) {
            const TPaletteEntry &e = m.Palette[i];
            text += "entry " + Number(i) + " " + Number(e.Red) + " " + Number(e.Green) + " " +
                    Number(e.Blue) + " " + Number(e.Flags) + "\n";
        }
        text += "# image FILE NAME-BYTES\n";
        for (const ManifestImage &image : m.Images)
            text += "image " + image.File + " " + ToHex(image.Name, 12) + "\n";
    } else {
        text += "kind sound\n";
        text += "signature " + std::string(m.Signature, 4) + "\n";
        text += "# sound FILE NAME-BYTES PAN VOLUME FORMAT RESERVED\n";
        for (const ManifestSound &sound : m.Sounds) {
            // The format's bytes as the library holds them, whatever the machine's order.
            uint8_t format[20];
            EncodeWaveFormat(sound.Format, format);
            // The 20 encoded bytes go out as two fields, 18 and 2 bytes long; the parser joins
            // them again in the same order.
            text += "sound " + sound.File + " " + ToHex(sound.Name, 12) + " " + Number(sound.Pan) +
                    " " + Number(sound.Volume) + " " + ToHex(format, 18) + " " +
                    ToHex(format + 18, 2) + "\n";
        }
    }
    return text;
}

Manifest ParseManifest(const std::string &text, const std::string &label) {
    Parser parser(label);
    Manifest m;
    bool haveKind = false;
    bool haveSignature = false;
    bool haveReserved = false;
    // Marks the indexes seen, both to refuse a second line and to find a missing one at the end.
    bool haveEntry[256] = {};
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end is still read; start then passes the end of the text and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before comments and empty lines are skipped, so the number matches what an
        // editor shows.
        parser.SetLine(++lineNumber);
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a file saved with DOS line ends
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitFields(line);
        const std::string &key = f[0];
        // count includes the key, the message does not: expectFields(6) says that an "entry" line
        // needs 5 fields.
        auto expectFields = [&](size_t count) {
            if (f.size() != count)
                parser.Fail("\"" + key + "\" line needs " + Number(int64_t(count) - 1) +
                            " fields separated by single spaces, found " +
                            Number(int64_t(f.size()) - 1));
        };
        // Comments and empty lines may come before the kind. A second "kind" line no longer gets
        // here and fails below as an unknown line.
        if (!haveKind) {
            if (key != "kind")
                parser.Fail("the first line must be \"kind image\" or \"kind sound\"");
            expectFields(2);
            if (f[1] == "image")
                m.Kind = LibraryKind::Image;
            else if (f[1] == "sound")
                m.Kind = LibraryKind::Sound;
            else
                parser.Fail("unknown kind \"" + f[1] + "\" (image or sound)");
            haveKind = true;
            continue;
        }
        // Each branch below also tests the kind, so a "sound" line in an image library ends in the
        // unknown-line failure.
        const bool image = m.Kind == LibraryKind::Image;
        if (key == "signature") {
            expectFields(2);
            if (haveSignature)
                parser.Fail("second \"signature\" line");
            const char *expected = image ? "IL10" : "SL10";
            // The size is tested first, so the comparison gets exactly four characters.
            if (f[1].size() != 4 || !SignatureMatches(f[1].c_str(), expected))
                parser.Fail("signature \"" + f[1] + "\" is not " + expected +
                            " in any letter case");
            // Keeps the letter case of the text: "il10" is stored as "il10" and written out again
            // that way.
            std::memcpy(m.Signature, f[1].data(), 4);
            haveSignature = true;
        } else if (key == "reserved" && image) {
            expectFields(2);
            if (haveReserved)
                parser.Fail("second \"reserved\" line");
            parser.Hex(f[1], "reserved word", m.Reserved, 4);
            haveReserved = true;
        } else if (key == "entry" && image) {
            expectFields(6);
            // The range test makes the index fit both haveEntry and the palette. Entries may come
            // in any order.
            const auto index = static_cast<size_t>(parser.Integer(f[1], "palette index", 0, 255));
            if (haveEntry[index])
                parser.Fail("second \"entry\" line for index " + f[1]);
            TPaletteEntry &e = m.Palette[index];
            e.Red = static_cast<uint8_t>(parser.Integer(f[2], "red", 0, 255));
            e.Green = static_cast<uint8_t>(parser.Integer(f[3], "green", 0, 255));
            e.Blue = static_cast<uint8_t>(parser.Integer(f[4], "blue", 0, 255));
            e.Flags = static_cast<uint8_t>(parser.Integer(f[5], "flag", 0, 255));
            haveEntry[index] = true;
        } else if (key == "image" && image) {
            expectFields(3);
            ManifestImage item;
            item.File = parser.File(f[1]);
            parser.Hex(f[2], "name field", item.Name, 12);
            // Items keep the order of their lines.
            m.Images.push_back(std::move(item));
        } else if (key == "sound" && !image) {
            expectFields(7);
            ManifestSound item;
            item.File = parser.File(f[1]);
            parser.Hex(f[2], "name field", item.Name, 12);
            // A negative lower bound is what lets Integer accept a '-' here.
            constexpr int64_t low = std::numeric_limits<int32_t>::min();
            constexpr int64_t high = std::numeric_limits<int32_t>::max();
            item.Pan = static_cast<int32_t>(parser.Integer(f[3], "pan", low, high));
            item.Volume = static_cast<int32_t>(parser.Integer(f[4], "volume", low, high));
            uint8_t format[20];
            // Both fields must fill the buffer before it is decoded, as the last two bytes come
            // from the second one.
            parser.Hex(f[5], "wave format", format, 18);
            parser.Hex(f[6], "format reserved bytes", format + 18, 2);
            item.Format = DecodeWaveFormat(format);
            m.Sounds.push_back(std::move(item));
        } else {
            parser.Fail("unknown line \"" + key + "\" in a " + (image ? "image" : "sound") +
                        " library");
        }
    }
    // Something missing has no line of its own, so the failures below name the last line, or 0 for
    // an empty text.
    parser.SetLine(lineNumber);
    if (!haveKind)
        parser.Fail("no \"kind\" line");
    if (!haveSignature)
        parser.Fail("no \"signature\" line");
    if (m.Kind == LibraryKind::Image) {
        if (!haveReserved)
            parser.Fail("no \"reserved\" line");
        // The lowest missing index is the one reported.
        for (int i = 0; i < 256; ++i)
            if (!haveEntry[i])
                parser.Fail("no \"entry\" line for palette index " + Number(i));
        if (m.Images.empty())
            parser.Fail("no \"image\" line: a library holds at least one image");
    } else if (m.Sounds.empty()) {
        parser.Fail("no \"sound\" line: a library holds at least one sound");
    }
    return m;
}
