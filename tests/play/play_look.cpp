// SPDX-License-Identifier: GPL-2.0-or-later
// play_look: what a player sees and hears of the real program, read from a screenshot (640x480
// raw 8-bit RGB, as `import -depth 8 rgb:` writes it) or from the sound it played (raw 16-bit
// little-endian stereo at 44,100 Hz, as SDL's disk audio driver writes it).
//
//   play_look figure LIBRARY.iml SHOT.rgb
//       The target figure (image 3 or 4) on the screen: "X Y" of its top-left corner, or "none".
//   play_look match LIBRARY.iml SHOT.rgb INDEX SCROLLX Y0 Y1
//       The fraction of the pixels of rows Y0..Y1 that show image INDEX drawn at (SCROLLX, 0).
//   play_look near LIBRARY.iml SHOT.rgb INDEX SCROLLX Y0 Y1
//       As match, for a picture filtered down from a larger one and brought back to 640x480:
//       a pixel agrees when it lies, channel by channel, between the darkest and the brightest
//       of the image's pixel there and its eight neighbours (a soft edge is a blend of them).
//   play_look count LIBRARY.iml SHOT.rgb play|end
//       The N of "Treffer: N" as the round (yellow, bottom right) or the end screen (blue) shows
//       it, or "none".
//   play_look heard SOUNDS.sdl CAPTURE.raw FROM TO INDEX...
//       How well any of the library's sounds INDEX... is found in the capture between the byte
//       offsets FROM and TO: "SCORE SECONDS INDEX", the best normalized correlation (1 is the
//       sound alone), where in the capture it starts, and which sound it is.
//   play_look png SHOT.rgb OUT.png
//       The screenshot as a PNG, to look at after a failure.
//
// Details of what was found go to stderr; stdout carries only the answer.
#include "assets/GameImages.h"
#include "assets/GameSounds.h"
#include "framework/Stream.h"
#include "pack/display/GameCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int CaptureRate = 44100;
constexpr int CaptureFrameBytes = 4; // 16-bit stereo

// ---- screenshots ----

struct Rgb {
    uint8_t R, G, B;
    bool operator==(const Rgb &) const = default;
};

class Shot {
  public:
    explicit Shot(const std::string &fileName) {
        TMemoryStream file;
        file.LoadFromFile(fileName);
        if (file.Size() != ScreenWidth * ScreenHeight * 3)
            throw std::runtime_error(fileName + " is not a 640x480 RGB screenshot");
        FPixels.resize(static_cast<size_t>(ScreenWidth) * ScreenHeight);
        std::memcpy(FPixels.data(), file.Memory(), FPixels.size() * 3);
    }
    const Rgb &At(int x, int y) const { return FPixels[static_cast<size_t>(y) * ScreenWidth + x]; }
    const std::vector<Rgb> &Pixels() const { return FPixels; }

  private:
    std::vector<Rgb> FPixels;
};
static_assert(sizeof(Rgb) == 3);

// The colour a palette index shows on the screen: index 0 is black whatever the palette holds.
Rgb Shown(const TGameImages &images, uint8_t index) {
    if (index == 0)
        return {0, 0, 0};
    const TPaletteEntry &c = images.Palette()[index];
    return {c.Red, c.Green, c.Blue};
}

uint8_t ImagePixel(const TGameImageRecord &image, int x, int y) {
    return image.Bits[y * RowBytes(image.Width) + x];
}

// ---- the figure ----

struct FigurePixel {
    int X, Y;
    Rgb Colour;
};

struct FigureFound {
    int X = 0, Y = 0, Frame = 0;
    int Matched = 0; // opaque pixels of the figure that the screen shows
    int Visible = 0; // opaque pixels of the figure inside the screen
};

// The best place for one walking frame: every position where the figure overlaps the screen.
// The figure may stand partly behind a tree or under the crosshair, so a place counts by how
// many of its opaque pixels the screen shows; a few sample pixels first keep the search quick.
FigureFound SearchFrame(const TGameImages &images, const Shot &shot, int frame) {
    const TGameImageRecord image = images.GetImage(frame);
    std::vector<FigurePixel> opaque;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (const uint8_t i = ImagePixel(image, x, y); i != 0)
                opaque.push_back({x, y, Shown(images, i)});
    std::vector<FigurePixel> samples;
    const size_t step = std::max<size_t>(1, opaque.size() / 48);
    for (size_t k = 0; k < opaque.size(); k += step)
        samples.push_back(opaque[k]);

    FigureFound best;
    best.Frame = frame;
    for (int top = -image.Height + 1; top < ScreenHeight; ++top)
        for (int left = -image.Width + 1; left < ScreenWidth; ++left) {
            int hits = 0;
            for (const FigurePixel &p : samples) {
                const int x = left + p.X, y = top + p.Y;
                if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight &&
                    shot.At(x, y) == p.Colour)
                    ++hits;
            }
            if (hits < 4)
                continue;
            int matched = 0, visible = 0;
            for (const FigurePixel &p : opaque) {
                const int x = left + p.X, y = top + p.Y;
                if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight)
                    continue;
                ++visible;
                if (shot.At(x, y) == p.Colour)
                    ++matched;
            }
            if (matched > best.Matched)
                best = {left, top, frame, matched, visible};
        }
    return best;
}

int Figure(const TGameImages &images, const Shot &shot) {
    FigureFound best = SearchFrame(images, shot, 3);
    const FigureFound other = SearchFrame(images, shot, 4);
    if (other.Matched > best.Matched)
        best = other;
    std::fprintf(stderr, "figure: best at (%d, %d), frame %d, %d of %d visible pixels shown\n",
                 best.X, best.Y, best.Frame, best.Matched, best.Visible);
    // A few hundred pixels of the figure's own colours in its own shape are the figure, even
    // when a tree hides the rest; chance agreements of a background stay far below that.
    if (best.Matched < 250) {
        std::printf("none\n");
        return 0;
    }
    std::printf("%d %d\n", best.X, best.Y);
    return 0;
}

// ---- a library image on the screen ----

// Whether the shot's pixel lies, channel by channel, between the darkest and the brightest of
// the image's pixel (ix, y) and its eight neighbours.
bool Between(const TGameImages &images, const TGameImageRecord &image, int ix, int y,
             const Rgb &s) {
    Rgb low{255, 255, 255}, high{0, 0, 0};
    for (int ny = std::max(0, y - 1); ny <= std::min(image.Height - 1, y + 1); ++ny)
        for (int nx = std::max(0, ix - 1); nx <= std::min(image.Width - 1, ix + 1); ++nx) {
            const Rgb c = Shown(images, ImagePixel(image, nx, ny));
            low = {std::min(low.R, c.R), std::min(low.G, c.G), std::min(low.B, c.B)};
            high = {std::max(high.R, c.R), std::max(high.G, c.G), std::max(high.B, c.B)};
        }
    return low.R <= s.R && s.R <= high.R && low.G <= s.G && s.G <= high.G && low.B <= s.B &&
           s.B <= high.B;
}

// match (every pixel as drawn) and near (a pixel or a blend of it with its neighbours).
int Match(const TGameImages &images, const Shot &shot, int index, int scrollX, int y0, int y1,
          bool near) {
    const TGameImageRecord image = images.GetImage(index);
    y0 = std::max(y0, 0);
    y1 = std::min({y1, ScreenHeight - 1, image.Height - 1});
    long equal = 0, total = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const int ix = x - scrollX;
            if (ix < 0 || ix >= image.Width)
                continue;
            ++total;
            if (near ? Between(images, image, ix, y, shot.At(x, y))
                     : shot.At(x, y) == Shown(images, ImagePixel(image, ix, y)))
                ++equal;
        }
    std::printf("%.4f\n", total ? static_cast<double>(equal) / static_cast<double>(total) : 0.0);
    return 0;
}

// ---- the count ----

// "Treffer: N" drawn as the game draws it: the bold serif face through the game's own canvas,
// into palette indexes over the library's palette.
class HitsWriter {
  public:
    HitsWriter(const TGameImages &images, int32_t size, TColor colour)
        : FImages(images), FBits(static_cast<size_t>(ScreenWidth) * ScreenHeight),
          FCanvas([this] { return Pixels(); }, [this] { return FImages.Palette(); }) {
        FCanvas.Brush.Style = bsClear;
        FCanvas.Font.Name = "Times New Roman";
        FCanvas.Font.Style = {fsBold};
        FCanvas.Font.Size = size;
        FCanvas.Font.Color = colour;
        FInk = NearestPaletteIndex(FImages.Palette(), colour);
        if (FInk == 0)
            throw std::runtime_error("the text colour is palette index 0, the same as no text");
    }
    Rgb Ink() const { return Shown(FImages, FInk); }
    // The pixels the text inks, as a 640x480 mask.
    std::vector<uint8_t> Mask(int32_t x, int32_t y, int hits) {
        std::fill(FBits.begin(), FBits.end(), uint8_t{0});
        FCanvas.TextOut(x, y, "Treffer: " + std::to_string(hits));
        std::vector<uint8_t> mask(FBits.size());
        for (size_t k = 0; k < FBits.size(); ++k)
            mask[k] = FBits[k] == FInk;
        return mask;
    }

  private:
    TPixels Pixels() { return {FBits.data(), ScreenWidth, ScreenHeight, ScreenWidth}; }

    const TGameImages &FImages;
    std::vector<uint8_t> FBits;
    TGameCanvas FCanvas;
    uint8_t FInk = 0;
};

int Count(const TGameImages &images, const Shot &shot, const std::string &where) {
    const bool end = where == "end";
    if (!end && where != "play")
        throw std::runtime_error("count: play or end, not " + where);
    const int32_t x = end ? 100 : 500, y = end ? 220 : 440;
    HitsWriter writer(images, end ? 30 : 20, end ? clBlue : clYellow);
    const Rgb ink = writer.Ink();
    // Every pixel of the screen in the text's colour; the text is drawn last, so all of its
    // ink is there, and whatever else has the colour counts alike for every N.
    std::vector<uint8_t> seen(shot.Pixels().size());
    for (size_t k = 0; k < seen.size(); ++k)
        seen[k] = shot.Pixels()[k] == ink;
    std::vector<std::vector<uint8_t>> masks;
    std::vector<uint8_t> box(seen.size(), 0);
    for (int n = 0; n < 100; ++n) {
        masks.push_back(writer.Mask(x, y, n));
        for (size_t k = 0; k < box.size(); ++k)
            box[k] |= masks.back()[k];
    }
    // The text box: the rows and columns any of the counts inks.
    int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
    for (int py = 0; py < ScreenHeight; ++py)
        for (int px = 0; px < ScreenWidth; ++px)
            if (box[static_cast<size_t>(py) * ScreenWidth + px]) {
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
    struct Reading {
        long Wrong = 0, Missing = 0, Inked = 0;
    };
    std::vector<Reading> readings(masks.size());
    for (size_t n = 0; n < masks.size(); ++n)
        for (int py = top; py <= bottom; ++py)
            for (int px = left; px <= right; ++px) {
                const size_t k = static_cast<size_t>(py) * ScreenWidth + px;
                readings[n].Inked += masks[n][k];
                if (masks[n][k] != seen[k]) {
                    ++readings[n].Wrong;
                    readings[n].Missing += masks[n][k];
                }
            }
    int best = 0;
    for (int n = 1; n < static_cast<int>(readings.size()); ++n)
        if (readings[static_cast<size_t>(n)].Wrong < readings[static_cast<size_t>(best)].Wrong)
            best = n;
    long second = -1;
    for (int n = 0; n < static_cast<int>(readings.size()); ++n)
        if (n != best && (second < 0 || readings[static_cast<size_t>(n)].Wrong < second))
            second = readings[static_cast<size_t>(n)].Wrong;
    const long bestWrong = readings[static_cast<size_t>(best)].Wrong;
    const long bestMissing = readings[static_cast<size_t>(best)].Missing;
    const long bestInk = readings[static_cast<size_t>(best)].Inked;
    std::fprintf(stderr,
                 "count: best %d: %ld of %ld ink pixels missing, %ld pixels differ (next best "
                 "%ld) in the box (%d, %d)-(%d, %d), ink %d,%d,%d\n",
                 best, bestMissing, bestInk, bestWrong, second, left, top, right, bottom, ink.R,
                 ink.G, ink.B);
    // All of the ink is drawn over everything else; a trace of missing ink is allowed for, a
    // count whose ink is not there is not read.
    if (bestMissing * 100 > bestInk) {
        std::printf("none\n");
        return 0;
    }
    std::printf("%d\n", best);
    return 0;
}

// ---- sounds ----

using Complex = std::complex<double>;

// A fixed-size transform with its twiddles made once: the capture goes through it in blocks.
class Fft {
  public:
    explicit Fft(size_t size) : FSize(size), FTwiddles(size / 2) {
        for (size_t k = 0; k < size / 2; ++k)
            FTwiddles[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) /
                                               static_cast<double>(size));
    }
    size_t Size() const { return FSize; }
    void Transform(std::vector<Complex> &a, bool inverse) const {
        const size_t n = FSize;
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            const size_t stride = n / len;
            for (size_t i = 0; i < n; i += len)
                for (size_t k = 0; k < len / 2; ++k) {
                    const Complex w =
                        inverse ? std::conj(FTwiddles[k * stride]) : FTwiddles[k * stride];
                    const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
        }
        if (inverse)
            for (Complex &x : a)
                x /= static_cast<double>(n);
    }

  private:
    size_t FSize;
    std::vector<Complex> FTwiddles;
};

// The library sound as the output plays it: mono at 44,100 Hz (linear steps between its own
// samples). Only its beginning is used, from where it gets loud: the start is what a player
// hears right after the event, and a short snippet keeps the search quick.
std::vector<double> SoundSnippet(const TGameSounds &sounds, int index) {
    const TGameSoundRecord sound = sounds.GetSound(index);
    const TWaveFormat &f = sound.Format;
    if (f.wFormatTag != 1 || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 ||
        f.nBlockAlign == 0)
        throw std::runtime_error("sound " + std::to_string(index) + " is not plain PCM");
    const int frames = sound.Size / f.nBlockAlign;
    std::vector<double> own(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < f.nChannels; ++c) {
            const uint8_t *p = sound.Data + i * f.nBlockAlign + c * f.wBitsPerSample / 8;
            sum += f.wBitsPerSample == 8 ? (p[0] - 128) * 256.0
                                         : static_cast<int16_t>(p[0] | (p[1] << 8));
        }
        own[static_cast<size_t>(i)] = sum / f.nChannels;
    }
    double peak = 0;
    for (double v : own)
        peak = std::max(peak, std::fabs(v));
    size_t start = 0;
    while (start < own.size() && std::fabs(own[start]) < peak * 0.1)
        ++start;
    const double ratio = static_cast<double>(f.nSamplesPerSec) / CaptureRate;
    const size_t length = std::min<size_t>(
        16384, static_cast<size_t>(static_cast<double>(own.size() - start) / ratio));
    std::vector<double> out(length);
    for (size_t i = 0; i < length; ++i) {
        const double at = static_cast<double>(start) + static_cast<double>(i) * ratio;
        const size_t k = static_cast<size_t>(at);
        const double t = at - static_cast<double>(k);
        const double next = k + 1 < own.size() ? own[k + 1] : own[k];
        out[i] = own[k] * (1 - t) + next * t;
    }
    double mean = 0;
    for (double v : out)
        mean += v;
    mean /= static_cast<double>(std::max<size_t>(1, out.size()));
    for (double &v : out)
        v -= mean;
    return out;
}

// The capture between two byte offsets, mono; from is moved to where the samples really start.
std::vector<double> Capture(const std::string &fileName, long &from, long to) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + fileName);
    file.seekg(0, std::ios::end);
    const long size = static_cast<long>(file.tellg());
    from = std::clamp(from / CaptureFrameBytes * CaptureFrameBytes, 0L, size);
    to = std::clamp(to / CaptureFrameBytes * CaptureFrameBytes, from, size);
    std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
    file.seekg(from);
    file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<double> mono(bytes.size() / CaptureFrameBytes);
    for (size_t i = 0; i < mono.size(); ++i) {
        const uint8_t *p = bytes.data() + i * CaptureFrameBytes;
        const int left = static_cast<int16_t>(p[0] | (p[1] << 8));
        const int right = static_cast<int16_t>(p[2] | (p[3] << 8));
        mono[i] = (left + right) / 2.0;
    }
    return mono;
}

// The best of the sounds in the capture: "SCORE SECONDS INDEX".
int Heard(const TGameSounds &sounds, const std::string &captureFile, long from, long to,
          const std::vector<int> &indexes) {
    const std::vector<double> heard = Capture(captureFile, from, to);
    const double fromSeconds = static_cast<double>(from / CaptureFrameBytes) / CaptureRate;
    constexpr size_t Longest = 16384; // no snippet is longer
    if (heard.size() < Longest) {
        std::fprintf(stderr, "heard: only %zu samples captured\n", heard.size());
        std::printf("0 %.3f %d\n", fromSeconds, indexes.front());
        return 0;
    }
    // The correlation through the spectrum, block by block (overlap-save): each block of the
    // capture gives the correlation at Step offsets whose snippet lies wholly inside it.
    const Fft fft(4 * Longest);
    const size_t n = fft.Size(), step = n - Longest;
    struct Snippet {
        int Index;
        size_t Length;
        double Energy;
        std::vector<Complex> Spectrum; // conjugated
    };
    std::vector<Snippet> snippets;
    for (int index : indexes) {
        const std::vector<double> samples = SoundSnippet(sounds, index);
        Snippet snippet{index, samples.size(), 0.0, std::vector<Complex>(n)};
        for (size_t i = 0; i < samples.size(); ++i) {
            snippet.Spectrum[i] = samples[i];
            snippet.Energy += samples[i] * samples[i];
        }
        fft.Transform(snippet.Spectrum, false);
        for (Complex &c : snippet.Spectrum)
            c = std::conj(c);
        if (snippet.Length > 0)
            snippets.push_back(std::move(snippet));
    }
    std::vector<double> energy(heard.size() + 1, 0.0);
    std::vector<double> sum(heard.size() + 1, 0.0);
    for (size_t i = 0; i < heard.size(); ++i) {
        energy[i + 1] = energy[i] + heard[i] * heard[i];
        sum[i + 1] = sum[i] + heard[i];
    }

    double best = 0;
    size_t bestAt = 0;
    int bestIndex = indexes.front();
    std::vector<Complex> block(n), product(n);
    for (size_t start = 0; start < heard.size(); start += step) {
        for (size_t i = 0; i < n; ++i)
            block[i] = start + i < heard.size() ? heard[start + i] : 0.0;
        fft.Transform(block, false);
        for (const Snippet &snippet : snippets) {
            const size_t m = snippet.Length;
            for (size_t i = 0; i < n; ++i)
                product[i] = block[i] * snippet.Spectrum[i];
            fft.Transform(product, true);
            for (size_t k = 0; k < step && start + k + m <= heard.size(); ++k) {
                const size_t lag = start + k;
                // The window's own energy around its mean (the snippet's mean is 0 already).
                const double s = sum[lag + m] - sum[lag];
                const double e = energy[lag + m] - energy[lag] - s * s / static_cast<double>(m);
                // A window of near silence correlates with nothing.
                if (e < static_cast<double>(m) * 4.0)
                    continue;
                const double score = product[k].real() / std::sqrt(e * snippet.Energy);
                if (score > best)
                    best = score, bestAt = lag, bestIndex = snippet.Index;
            }
        }
    }
    std::printf("%.3f %.3f %d\n", best, fromSeconds + static_cast<double>(bestAt) / CaptureRate,
                bestIndex);
    return 0;
}

// ---- PNG ----

uint32_t Crc(const uint8_t *data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    PutBig(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBig(out, Crc(body.data(), body.size()));
}

// An uncompressed PNG (stored deflate blocks): no library needed, and it is only kept on a
// failure.
int Png(const Shot &shot, const std::string &outFile) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < ScreenHeight; ++y) {
        raw.push_back(0); // no row filter
        const auto *row = reinterpret_cast<const uint8_t *>(&shot.At(0, y));
        raw.insert(raw.end(), row, row + ScreenWidth * 3);
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t len = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + len == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + len));
    }
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t v : raw) {
        s1 = (s1 + v) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutBig(z, (s2 << 16) | s1);
    std::vector<uint8_t> header;
    PutBig(header, ScreenWidth);
    PutBig(header, ScreenHeight);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    std::ofstream file(outFile, std::ios::binary);
    file.write(reinterpret_cast<const char *>(out.data()),
               static_cast<std::streamsize>(out.size()));
    return file ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: play_look figure LIBRARY.iml SHOT.rgb\n"
                         "       play_look match LIBRARY.iml SHOT.rgb INDEX SCROLLX Y0 Y1\n"
                         "       play_look near LIBRARY.iml SHOT.rgb INDEX SCROLLX Y0 Y1\n"
                         "       play_look count LIBRARY.iml SHOT.rgb play|end\n"
                         "       play_look heard SOUNDS.sdl CAPTURE.raw FROM TO INDEX...\n"
                         "       play_look png SHOT.rgb OUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "png" && argc == 4)
            return Png(Shot(argv[2]), argv[3]);
        if (command == "heard" && argc >= 7) {
            TGameSounds sounds;
            sounds.LoadFromFile(argv[2]);
            std::vector<int> indexes;
            for (int k = 6; k < argc; ++k)
                indexes.push_back(std::atoi(argv[k]));
            return Heard(sounds, argv[3], std::atol(argv[4]), std::atol(argv[5]), indexes);
        }
        if (argc < 4)
            return Usage();
        TGameImages images;
        images.LoadFromFile(argv[2]);
        const Shot shot(argv[3]);
        if (command == "figure" && argc == 4)
            return Figure(images, shot);
        if ((command == "match" || command == "near") && argc == 8)
            return Match(images, shot, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                         std::atoi(argv[7]), command == "near");
        if (command == "count" && argc == 5)
            return Count(images, shot, argv[4]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "play_look: %s\n", error.what());
        return 1;
    }
    return Usage();
}
