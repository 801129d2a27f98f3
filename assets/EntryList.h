// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the image and the sound list share: a library stream of a header that holds a four-letter
// signature and the count, followed by that many entries, each a fixed header and its payload.
// TFormat says what differs:
//   TLibHeader      the stream header, with char Signature[4] and int32_t Count
//   TEntryHeader    the header ahead of each entry's payload
//   TRecord         an entry as the list hands it out (its size goes into an error text)
//   Signature       the four letters, compared with a-z taken as A-Z
//   PropertyName    the name of the binary value stored with a form
//   DataBytes(h)    the payload bytes behind header h, 0 or less when h can make no entry
//   Decode, Encode  a header from and to its bytes in the stream (sizeof the header, packed),
//                   each number little-endian whatever the machine's own order
//   Texts           the list's own error texts
#include "assets/Signature.h"
#include "framework/Exception.h"
#include "framework/Filer.h"
#include "framework/Persistent.h"
#include "framework/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

struct TEntryListTexts {
    const char *NotALibrary;
    const char *NoTable;
    const char *NoData;
    const char *AssignNoTable;
    const char *AssignNoData;
    const char *IndexOutOfRange;
};

// A payload block of size bytes, or nullptr when there is no such block.
inline std::unique_ptr<uint8_t[]> AllocateEntryData(int64_t size) {
    if (size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max())
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}

template <typename TFormat> class TEntryList : public TPersistent {
  public:
    using Format = TFormat;
    using TLibHeader = typename TFormat::TLibHeader;
    using TEntryHeader = typename TFormat::TEntryHeader;

    TEntryList() = default;
    TEntryList(const TEntryList &) = delete;
    TEntryList &operator=(const TEntryList &) = delete;

    // Replaces the content with the library read from the stream's position; on return the
    // stream stands behind the last entry. On any failure the list is left empty and the error
    // goes on.
    void ReadData(TStream &stream);
    void WriteData(TStream &stream) const;
    void LoadFromFile(const std::string &fileName);
    // Drops every entry; the rest of the header stays.
    void Clear();

    int32_t Count() const { return FHeader.Count; }

    void AssignTo(TPersistent &dest) const override;
    void DefineProperties(TFiler &filer) override;

  protected:
    struct TEntry {
        TEntryHeader Header;
        std::unique_ptr<uint8_t[]> Data;
    };
    // index must lie in 0..Count-1; anything else raises the format's IndexOutOfRange text.
    const TEntry &EntryAt(int32_t index) const;
    // For tools that build a library from parts: one entry, taking ownership of its payload.
    void AddEntry(const TEntryHeader &header, std::unique_ptr<uint8_t[]> data);

    TLibHeader FHeader{};
    std::vector<TEntry> FEntries; // the table: empty exactly when Count is 0

  private:
    // The entries a table makes room for at first; it grows as more arrive.
    static constexpr int32_t TableStep = 1024;
    std::vector<TEntry> ReadTable(TStream &stream, int32_t count);
    static TEntry ReadEntry(TStream &stream);
};

template <typename TFormat> void TEntryList<TFormat>::ReadData(TStream &stream) {
    Clear();
    try {
        uint8_t bytes[sizeof(TLibHeader)];
        stream.ReadBuffer(bytes, sizeof bytes);
        FHeader = TFormat::Decode(bytes, TLibHeader{});
        if (!SignatureMatches(FHeader.Signature, TFormat::Signature))
            throw Exception(TFormat::Texts.NotALibrary);
        FEntries = ReadTable(stream, FHeader.Count);
    } catch (...) {
        FEntries.clear();
        FHeader.Count = 0;
        throw;
    }
}

template <typename TFormat>
std::vector<typename TEntryList<TFormat>::TEntry> TEntryList<TFormat>::ReadTable(TStream &stream,
                                                                                 int32_t count) {
    if (count <= 0)
        throw Exception(TFormat::Texts.NoTable);
    // The table grows with the entries that really arrive: a count the stream cannot hold ends
    // with the stream's read error at the entry that is missing, after the entries before it had
    // their own checks, and never asks for a table of the claimed size.
    std::vector<TEntry> table;
    try {
        table.reserve(static_cast<size_t>(std::min(count, TableStep)));
        for (int32_t i = 0; i < count; ++i) {
            TEntry entry = ReadEntry(stream);
            table.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc &) {
        throw Exception(TFormat::Texts.NoTable);
    }
    return table;
}

template <typename TFormat>
typename TEntryList<TFormat>::TEntry TEntryList<TFormat>::ReadEntry(TStream &stream) {
    TEntry entry{};
    uint8_t header[sizeof(TEntryHeader)];
    stream.ReadBuffer(header, sizeof header);
    entry.Header = TFormat::Decode(header, TEntryHeader{});
    const int64_t size = TFormat::DataBytes(entry.Header);
    if (size <= 0)
        throw Exception(TFormat::Texts.NoData);
    const int64_t rest = stream.Remaining();
    if (rest < 0) {
        // A stream that cannot tell its size (a pipe): the bytes are gathered in bounded steps
        // first, so a lying size costs no more than what the stream really holds.
        std::vector<uint8_t> bytes;
        try {
            bytes = stream.ReadBytes(size);
        } catch (const std::bad_alloc &) {
            throw Exception(TFormat::Texts.NoData);
        }
        entry.Data = AllocateEntryData(size);
        if (!entry.Data)
            throw Exception(TFormat::Texts.NoData);
        std::memcpy(entry.Data.get(), bytes.data(), bytes.size());
        return entry;
    }
    // A size beyond the end of the stream can only fail: refused before it is allocated.
    if (size > rest)
        throw Exception(framework_text::StreamReadError);
    entry.Data = AllocateEntryData(size);
    if (!entry.Data)
        throw Exception(TFormat::Texts.NoData);
    stream.ReadBuffer(entry.Data.get(), size);
    return entry;
}

template <typename TFormat> void TEntryList<TFormat>::WriteData(TStream &stream) const {
    uint8_t header[sizeof(TLibHeader)];
    TFormat::Encode(FHeader, header);
    stream.WriteBuffer(header, sizeof header);
    for (const TEntry &entry : FEntries) {
        uint8_t bytes[sizeof(TEntryHeader)];
        TFormat::Encode(entry.Header, bytes);
        stream.WriteBuffer(bytes, sizeof bytes);
        stream.WriteBuffer(entry.Data.get(), TFormat::DataBytes(entry.Header));
    }
}

template <typename TFormat> void TEntryList<TFormat>::LoadFromFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmOpenRead);
    ReadData(file);
}

template <typename TFormat> void TEntryList<TFormat>::Clear() {
    FEntries.clear();
    FEntries.shrink_to_fit();
    FHeader.Count = 0;
}

template <typename TFormat> void TEntryList<TFormat>::AssignTo(TPersistent &dest) const {
    auto *target = dynamic_cast<TEntryList *>(&dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    if (target == this)
        return;
    target->Clear();
    if (FHeader.Count == 0)
        return;
    std::vector<TEntry> table;
    try {
        table.reserve(FEntries.size());
    } catch (const std::bad_alloc &) {
        throw Exception(TFormat::Texts.AssignNoTable +
                        std::to_string(FEntries.size() * sizeof(typename TFormat::TRecord)));
    }
    for (const TEntry &entry : FEntries) {
        const int64_t size = TFormat::DataBytes(entry.Header);
        TEntry copy{entry.Header, AllocateEntryData(size)};
        if (!copy.Data)
            throw Exception(TFormat::Texts.AssignNoData);
        std::memcpy(copy.Data.get(), entry.Data.get(), static_cast<size_t>(size));
        table.push_back(std::move(copy));
    }
    target->FHeader = FHeader;
    target->FEntries = std::move(table);
}

template <typename TFormat> void TEntryList<TFormat>::DefineProperties(TFiler &filer) {
    filer.DefineBinaryProperty(
        TFormat::PropertyName, [this](TStream &s) { ReadData(s); },
        [this](TStream &s) { WriteData(s); }, !FEntries.empty());
}

template <typename TFormat>
const typename TEntryList<TFormat>::TEntry &TEntryList<TFormat>::EntryAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FEntries.size()))
        throw Exception(TFormat::Texts.IndexOutOfRange);
    return FEntries[static_cast<size_t>(index)];
}

template <typename TFormat>
void TEntryList<TFormat>::AddEntry(const TEntryHeader &header, std::unique_ptr<uint8_t[]> data) {
    if (TFormat::DataBytes(header) <= 0 || !data)
        throw Exception(TFormat::Texts.NoData);
    FEntries.push_back(TEntry{header, std::move(data)});
    FHeader.Count = static_cast<int32_t>(FEntries.size());
}
