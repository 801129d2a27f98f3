#include "assets/GameSounds.h"

#include "assets/Signature.h"
#include "framework/Exception.h"
#include "framework/Filer.h"

#include <cstring>
#include <new>

namespace {
std::unique_ptr<uint8_t[]> Allocate(int32_t size) {
    if (size <= 0)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}
} // namespace

TGameSounds::TGameSounds() = default;

TGameSounds::~TGameSounds() { Clear(); }

void TGameSounds::Clear() {
    if (FSounds.empty() && FCount == 0)
        return;
    FSounds.clear();
    FSounds.shrink_to_fit();
    FCount = 0;
}

void TGameSounds::ReadData(TStream &stream) {
    Clear();
    try {
        uint8_t header[8];
        stream.ReadBuffer(header, sizeof header);
        std::memcpy(FSignature, header, 4);
        std::memcpy(&FCount, header + 4, 4);
        if (!SignatureMatches(FSignature, "SL10"))
            throw Exception(sound_text::NotALibrary);
        if (FCount <= 0)
            throw Exception(sound_text::NoTable);
        // Each sound needs its header and at least one sample byte: a count the stream cannot
        // hold is refused before a table is made for it.
        if (int64_t{FCount} * int64_t{sizeof(TGameSoundHeader) + 1} > stream.Remaining())
            throw Exception(framework_text::StreamReadError);
        std::vector<Entry> table;
        try {
            table.reserve(static_cast<size_t>(FCount));
        } catch (const std::bad_alloc &) {
            throw Exception(sound_text::NoTable);
        }
        for (int32_t i = 0; i < FCount; ++i) {
            Entry entry{};
            stream.ReadBuffer(&entry.Header, sizeof entry.Header);
            const int32_t size = entry.Header.Size;
            if (size <= 0)
                throw Exception(sound_text::NoData);
            if (size > stream.Remaining())
                throw Exception(framework_text::StreamReadError);
            entry.Data = Allocate(size);
            if (!entry.Data)
                throw Exception(sound_text::NoData);
            stream.ReadBuffer(entry.Data.get(), size);
            table.push_back(std::move(entry));
        }
        FSounds = std::move(table);
    } catch (...) {
        FSounds.clear();
        FCount = 0;
        throw;
    }
}

void TGameSounds::WriteData(TStream &stream) const {
    uint8_t header[8];
    std::memcpy(header, FSignature, 4);
    std::memcpy(header + 4, &FCount, 4);
    stream.WriteBuffer(header, sizeof header);
    for (const Entry &entry : FSounds) {
        stream.WriteBuffer(&entry.Header, sizeof entry.Header);
        stream.WriteBuffer(entry.Data.get(), entry.Header.Size);
    }
}

void TGameSounds::LoadFromFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmOpenRead);
    ReadData(file);
}

TGameSoundRecord TGameSounds::GetSound(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FSounds.size()))
        throw Exception(sound_text::IndexOutOfRange);
    const Entry &entry = FSounds[static_cast<size_t>(index)];
    TGameSoundRecord record;
    record.Format = entry.Header.Format;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    record.Pan = entry.Header.Pan;
    record.Volume = entry.Header.Volume;
    record.Size = entry.Header.Size;
    record.Data = entry.Data.get();
    return record;
}

void TGameSounds::AssignTo(TPersistent &dest) const {
    auto *target = dynamic_cast<TGameSounds *>(&dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    if (target == this)
        return;
    target->Clear();
    if (FCount == 0)
        return;
    std::vector<Entry> table;
    try {
        table.reserve(FSounds.size());
    } catch (const std::bad_alloc &) {
        throw Exception(sound_text::AssignNoTable +
                        std::to_string(FSounds.size() * sizeof(TGameSoundRecord)));
    }
    for (const Entry &entry : FSounds) {
        Entry copy{entry.Header, Allocate(entry.Header.Size)};
        if (!copy.Data)
            throw Exception(sound_text::AssignNoData);
        std::memcpy(copy.Data.get(), entry.Data.get(), static_cast<size_t>(entry.Header.Size));
        table.push_back(std::move(copy));
    }
    std::memcpy(target->FSignature, FSignature, 4);
    target->FCount = FCount;
    target->FSounds = std::move(table);
}

void TGameSounds::DefineProperties(TFiler &filer) {
    filer.DefineBinaryProperty(
        "Sounds", [this](TStream &s) { ReadData(s); }, [this](TStream &s) { WriteData(s); },
        !FSounds.empty());
}

void TGameSounds::SetSignature(const char signature[4]) { std::memcpy(FSignature, signature, 4); }

void TGameSounds::AddSound(const TGameSoundHeader &header, std::unique_ptr<uint8_t[]> data) {
    if (header.Size <= 0 || !data)
        throw Exception(sound_text::NoData);
    FSounds.push_back(Entry{header, std::move(data)});
    FCount = static_cast<int32_t>(FSounds.size());
}
