#include "assets/GameImages.h"

#include "assets/Signature.h"
#include "framework/Exception.h"
#include "framework/Filer.h"

#include <cstring>
#include <limits>
#include <new>

int64_t RowBytes(int32_t width) { return ((int64_t{width} * 8 + 31) / 32) * 4; }

namespace {
// The bytes of one image's pixels, or 0 when the sizes cannot make an image.
int64_t BitsSize(const TGameImageHeader &header) {
    if (header.Width < 1 || header.Height < 1)
        return 0;
    return RowBytes(header.Width) * header.Height; // at most about 2^33 * 2^31 / 2^31: no overflow
}

std::unique_ptr<uint8_t[]> Allocate(int64_t size) {
    if (size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max())
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}
} // namespace

TGameImages::TGameImages() = default;

TGameImages::~TGameImages() { Clear(); }

void TGameImages::Clear() {
    if (FImages.empty() && FHeader.Count == 0)
        return;
    FImages.clear();
    FImages.shrink_to_fit();
    FHeader.Count = 0;
}

void TGameImages::ReadData(TStream &stream) {
    Clear();
    try {
        stream.ReadBuffer(&FHeader, sizeof FHeader);
        if (!SignatureMatches(FHeader.Signature, "IL10"))
            throw Exception(image_text::NotALibrary);
        const int32_t count = FHeader.Count;
        if (count <= 0)
            throw Exception(image_text::NoTable);
        // Each image needs at least its header and one row of 4 bytes: a count the stream
        // cannot hold is refused before a table is made for it.
        if (int64_t{count} * int64_t{sizeof(TGameImageHeader) + 4} > stream.Remaining())
            throw Exception(framework_text::StreamReadError);
        std::vector<Entry> table;
        try {
            table.reserve(static_cast<size_t>(count));
        } catch (const std::bad_alloc &) {
            throw Exception(image_text::NoTable);
        }
        for (int32_t i = 0; i < count; ++i) {
            Entry entry{};
            stream.ReadBuffer(&entry.Header, sizeof entry.Header);
            const int64_t size = BitsSize(entry.Header);
            if (size <= 0)
                throw Exception(image_text::NoBits);
            if (size > stream.Remaining())
                throw Exception(framework_text::StreamReadError);
            entry.Bits = Allocate(size);
            if (!entry.Bits)
                throw Exception(image_text::NoBits);
            stream.ReadBuffer(entry.Bits.get(), size);
            table.push_back(std::move(entry));
        }
        FImages = std::move(table);
    } catch (...) {
        FImages.clear();
        FHeader.Count = 0;
        throw;
    }
}

void TGameImages::WriteData(TStream &stream) const {
    stream.WriteBuffer(&FHeader, sizeof FHeader);
    for (const Entry &entry : FImages) {
        stream.WriteBuffer(&entry.Header, sizeof entry.Header);
        stream.WriteBuffer(entry.Bits.get(), BitsSize(entry.Header));
    }
}

void TGameImages::LoadFromFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmOpenRead);
    ReadData(file);
}

TGameImageRecord TGameImages::GetImage(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FImages.size()))
        throw Exception(image_text::IndexOutOfRange);
    const Entry &entry = FImages[static_cast<size_t>(index)];
    TGameImageRecord record;
    record.Width = entry.Header.Width;
    record.Height = entry.Header.Height;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    record.Bits = entry.Bits.get();
    return record;
}

void TGameImages::AssignTo(TPersistent &dest) const {
    auto *target = dynamic_cast<TGameImages *>(&dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    if (target == this)
        return;
    target->Clear();
    if (FHeader.Count == 0)
        return;
    std::vector<Entry> table;
    try {
        table.reserve(FImages.size());
    } catch (const std::bad_alloc &) {
        throw Exception(image_text::AssignNoTable +
                        std::to_string(FImages.size() * sizeof(TGameImageRecord)));
    }
    for (const Entry &entry : FImages) {
        const int64_t size = BitsSize(entry.Header);
        Entry copy{entry.Header, Allocate(size)};
        if (!copy.Bits)
            throw Exception(image_text::AssignNoBits);
        std::memcpy(copy.Bits.get(), entry.Bits.get(), static_cast<size_t>(size));
        table.push_back(std::move(copy));
    }
    target->FHeader = FHeader;
    target->FImages = std::move(table);
}

void TGameImages::DefineProperties(TFiler &filer) {
    filer.DefineBinaryProperty(
        "Images", [this](TStream &s) { ReadData(s); }, [this](TStream &s) { WriteData(s); },
        !FImages.empty());
}

void TGameImages::SetHeader(const TGameImageLibHeader &header) {
    Clear();
    FHeader = header;
    FHeader.Count = 0;
}

void TGameImages::AddImage(const TGameImageHeader &header, std::unique_ptr<uint8_t[]> bits) {
    if (BitsSize(header) <= 0 || !bits)
        throw Exception(image_text::NoBits);
    FImages.push_back(Entry{header, std::move(bits)});
    FHeader.Count = static_cast<int32_t>(FImages.size());
}
