/*
 * Reduces an RGB picture to at most 256 palette indices. quantize first tries exactColours, which
 * hashes each 24-bit colour into a small open-addressed table and gives up at the 257th distinct
 * one. Otherwise choosePalette runs WuQuantizer: histogram fills one moment grid per band, merges
 * the grids and turns them into 3-D prefix sums, then build cuts them into boxes whose mean
 * colours become the palette. ditherToPalette maps every pixel through a 6-bit nearest-colour
 * table with serpentine error diffusion, band by band on several threads. Both threaded passes
 * hand source rows back to the view in groups of 64.
 */
#include "imaging/Quantizer.h"

#include "imaging/Files.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace imaging {

namespace {

// Gives the source's memory for rows already read back every 64 rows, so a
// mapped file is not held whole while the palette is worked out.
void releaseRead(const PixelView& image, int first, int y) {
    // Fires on the last row of each group of 64 counted from the band's first row. With first 100,
    // y 163 releases rows 100..163 and y 227 releases 164..227. A last group shorter than 64 is
    // not passed here.
    if (image.rowsDone && (y - first) % 64 == 63) image.rowsDone(y - 63, y + 1);
}

// Points row at RGB bytes for row y. Rgb24 rows are used in place; any other format is expanded
// into scratch, which must hold 3 * width bytes and outlive the use of row.
void rgbRow(const PixelView& image, int y, std::vector<std::uint8_t>& scratch,
            const std::uint8_t*& row) {
    if (image.format == PixelFormat::Rgb24) {
        row = image.row(y);
        return;
    }
    expandRgbRow(image, y, scratch.data());
    row = scratch.data();
}

// Wu's colour quantiser: cumulative moments on a 33^3 grid (5 bits a channel
// plus a zero border), boxes cut where the variance drops most.
class WuQuantizer {
  public:
    // 32 bins a channel sit at indices 1..32, and index 0 stays zero, so prefix sums and exclusive
    // lower bounds of 0 need no special case.
    static constexpr int N = 33;
    static constexpr int Cells = N * N * N;

    // Per cell: pixel count (w), channel sums (r, g, b) and the sum of squared channel values
    // (m2). After cumulate, each entry holds the total over every cell at or below it on all three
    // axes.
    struct Moments {
        std::vector<std::int64_t> w, r, g, b;
        std::vector<double> m2;
        Moments() : w(Cells), r(Cells), g(Cells), b(Cells), m2(Cells) {}
        void add(const Moments& o) {
            for (int i = 0; i < Cells; ++i) {
                w[i] += o.w[i];
                r[i] += o.r[i];
                g[i] += o.g[i];
                b[i] += o.b[i];
                m2[i] += o.m2[i];
            }
        }
    };

    // Blue varies fastest: at(1, 2, 3) = (33 + 2) * 33 + 3 = 1158.
    static int at(int r, int g, int b) { return (r * N + g) * N + b; }

    // Each band counts into its own Moments, so no locking is needed. The bands are merged into
    // m_, and cumulate must run before build queries any box.
    void histogram(const PixelView& image) {
        const int bands = threadsFor(std::int64_t(image.width) * image.height);
        std::vector<Moments> parts(static_cast<std::size_t>(bands));
        parallelBands(image.height, bands, [&](int band, int first, int last) {
            Moments& m = parts[static_cast<std::size_t>(band)];
            std::vector<std::uint8_t> scratch(3 * static_cast<std::size_t>(image.width));
            for (int y = first; y < last; ++y) {
                const std::uint8_t* p = nullptr;
                rgbRow(image, y, scratch, p);
                for (int x = 0; x < image.width; ++x, p += 3) {
                    // The top 5 bits of each channel pick the bin, shifted past the zero border:
                    // red 200 gives 200 >> 3 = 25, stored at index 26.
                    const int i = at((p[0] >> 3) + 1, (p[1] >> 3) + 1, (p[2] >> 3) + 1);
                    m.w[i] += 1;
                    m.r[i] += p[0];
                    m.g[i] += p[1];
                    m.b[i] += p[2];
                    m.m2[i] += p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
                }
                releaseRead(image, first, y);
            }
        });
        m_ = std::move(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) m_.add(parts[i]);
        cumulate();
    }

    // Greedy splitting. Starting from one box over the whole grid, it repeatedly cuts the box of
    // largest variance until maxColours boxes exist or no box has variance left. Returns how many
    // palette entries were written, one for each non-empty box.
    int build(int maxColours, std::array<Rgb, 256>& palette) {
        std::vector<Box> boxes(static_cast<std::size_t>(maxColours));
        std::vector<double> variance(static_cast<std::size_t>(maxColours), 0.0);
        boxes[0] = Box{0, N - 1, 0, N - 1, 0, N - 1};
        int count = 1;
        int next = 0;
        while (count < maxColours) {
            // cut shrinks boxes[next] and writes the other part into boxes[count]. A one-bin box
            // gets variance 0 and is never chosen again.
            if (cut(boxes[next], boxes[count])) {
                variance[next] = volumeCells(boxes[next]) > 1 ? var(boxes[next]) : 0.0;
                variance[count] = volumeCells(boxes[count]) > 1 ? var(boxes[count]) : 0.0;
                ++count;
            } else {
                // A box that cannot be split is marked 0 so that it is not picked again.
                variance[next] = 0.0;
            }
            next = 0;
            double best = variance[0];
            for (int i = 1; i < count; ++i)
                if (variance[i] > best) best = variance[i], next = i;
            if (best <= 0.0) break;
        }
        int used = 0;
        for (int i = 0; i < count; ++i) {
            const auto w = vol(boxes[i], m_.w);
            if (w <= 0) continue;
            // Rounded mean of the box's pixels: w 3 and red sum 100 give (100 + 1) / 3 = 33.
            palette[used++] = Rgb{static_cast<std::uint8_t>((vol(boxes[i], m_.r) + w / 2) / w),
                                  static_cast<std::uint8_t>((vol(boxes[i], m_.g) + w / 2) / w),
                                  static_cast<std::uint8_t>((vol(boxes[i], m_.b) + w / 2) / w)};
        }
        return used;
    }

  private:
    struct Box {
        int r0, r1, g0, g1, b0, b1;  // lower bounds exclusive
    };
    enum Axis { Red, Green, Blue };

    // Turns the per-cell values into inclusive 3-D prefix sums in place. For each red plane, line
    // runs along blue within one green row, and area adds those lines up over green for each blue.
    // The already cumulated plane r - 1 (zero at the border) is then added. Index-0 rows and
    // planes are never written, so they stay zero.
    void cumulate() {
        std::vector<std::int64_t> area(N), areaR(N), areaG(N), areaB(N);
        std::vector<double> area2(N);
        for (int r = 1; r < N; ++r) {
            std::fill(area.begin(), area.end(), 0);
            std::fill(areaR.begin(), areaR.end(), 0);
            std::fill(areaG.begin(), areaG.end(), 0);
            std::fill(areaB.begin(), areaB.end(), 0);
            std::fill(area2.begin(), area2.end(), 0.0);
            for (int g = 1; g < N; ++g) {
                std::int64_t line = 0, lineR = 0, lineG = 0, lineB = 0;
                double line2 = 0;
                for (int b = 1; b < N; ++b) {
                    const int i = at(r, g, b);
                    line += m_.w[i];
                    lineR += m_.r[i];
                    lineG += m_.g[i];
                    lineB += m_.b[i];
                    line2 += m_.m2[i];
                    area[b] += line;
                    areaR[b] += lineR;
                    areaG[b] += lineG;
                    areaB[b] += lineB;
                    area2[b] += line2;
                    const int j = at(r - 1, g, b);
                    m_.w[i] = m_.w[j] + area[b];
                    m_.r[i] = m_.r[j] + areaR[b];
                    m_.g[i] = m_.g[j] + areaG[b];
                    m_.b[i] = m_.b[j] + areaB[b];
                    m_.m2[i] = m_.m2[j] + area2[b];
                }
            }
        }
    }

    template <typename T>
    static T vol(const Box& c, const std::vector<T>& m) {
        // Inclusion-exclusion over the eight corners gives the total over r0 < r <= r1, g0 < g <=
        // g1, b0 < b <= b1.
        return m[at(c.r1, c.g1, c.b1)] - m[at(c.r1, c.g1, c.b0)] - m[at(c.r1, c.g0, c.b1)] +
               m[at(c.r1, c.g0, c.b0)] - m[at(c.r0, c.g1, c.b1)] + m[at(c.r0, c.g1, c.b0)] +
               m[at(c.r0, c.g0, c.b1)] - m[at(c.r0, c.g0, c.b0)];
    }
    static int volumeCells(const Box& c) { return (c.r1 - c.r0) * (c.g1 - c.g0) * (c.b1 - c.b0); }

    // The four corner terms of vol at the lower bound of axis, with their signs. Adding top(pos)
    // gives the total of the box truncated to upper bound pos on that axis.
    template <typename T>
    static T bottom(const Box& c, Axis axis, const std::vector<T>& m) {
        switch (axis) {
            case Red:
                return -m[at(c.r0, c.g1, c.b1)] + m[at(c.r0, c.g1, c.b0)] +
                       m[at(c.r0, c.g0, c.b1)] - m[at(c.r0, c.g0, c.b0)];
            case Green:
                return -m[at(c.r1, c.g0, c.b1)] + m[at(c.r1, c.g0, c.b0)] +
                       m[at(c.r0, c.g0, c.b1)] - m[at(c.r0, c.g0, c.b0)];
            default:
                return -m[at(c.r1, c.g1, c.b0)] + m[at(c.r1, c.g0, c.b0)] +
                       m[at(c.r0, c.g1, c.b0)] - m[at(c.r0, c.g0, c.b0)];
        }
    }
    template <typename T>
    static T top(const Box& c, Axis axis, int pos, const std::vector<T>& m) {
        switch (axis) {
            case Red:
                return m[at(pos, c.g1, c.b1)] - m[at(pos, c.g1, c.b0)] - m[at(pos, c.g0, c.b1)] +
                       m[at(pos, c.g0, c.b0)];
            case Green:
                return m[at(c.r1, pos, c.b1)] - m[at(c.r1, pos, c.b0)] - m[at(c.r0, pos, c.b1)] +
                       m[at(c.r0, pos, c.b0)];
            default:
                return m[at(c.r1, c.g1, pos)] - m[at(c.r1, c.g0, pos)] - m[at(c.r0, c.g1, pos)] +
                       m[at(c.r0, c.g0, pos)];
        }
    }

    // Sum of squared distances of the box's pixels from their mean: the total of squares minus
    // |sum|^2 / count.
    double var(const Box& c) const {
        const double dr = static_cast<double>(vol(c, m_.r));
        const double dg = static_cast<double>(vol(c, m_.g));
        const double db = static_cast<double>(vol(c, m_.b));
        const double w = static_cast<double>(vol(c, m_.w));
        return vol(c, m_.m2) - (dr * dr + dg * dg + db * db) / w;
    }

    // Scores each cut position in [first, last) by |sum|^2 / count of the lower part plus the same
    // for the upper part. The box's total of squares is fixed, so the highest score leaves the
    // least variance in the two parts. Positions that leave either part empty are skipped, and
    // cutAt stays -1 when nothing scores above 0.
    double maximize(const Box& c, Axis axis, int first, int last, int& cutAt, std::int64_t wholeR,
                    std::int64_t wholeG, std::int64_t wholeB, std::int64_t wholeW) const {
        const std::int64_t baseR = bottom(c, axis, m_.r), baseG = bottom(c, axis, m_.g);
        const std::int64_t baseB = bottom(c, axis, m_.b), baseW = bottom(c, axis, m_.w);
        double best = 0.0;
        cutAt = -1;
        for (int i = first; i < last; ++i) {
            double halfR = static_cast<double>(baseR + top(c, axis, i, m_.r));
            double halfG = static_cast<double>(baseG + top(c, axis, i, m_.g));
            double halfB = static_cast<double>(baseB + top(c, axis, i, m_.b));
            double halfW = static_cast<double>(baseW + top(c, axis, i, m_.w));
            if (halfW == 0) continue;
            double temp = (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
            halfR = static_cast<double>(wholeR) - halfR;
            halfG = static_cast<double>(wholeG) - halfG;
            halfB = static_cast<double>(wholeB) - halfB;
            halfW = static_cast<double>(wholeW) - halfW;
            if (halfW == 0) continue;
            temp += (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
            if (temp > best) best = temp, cutAt = i;
        }
        return best;
    }

    // Splits a on the axis whose best cut scores highest, with ties going to red, then green. a
    // keeps the lower part, and b gets the part from the cut up to a's old upper bounds. Returns
    // false, with a unchanged, when the chosen axis has no valid position.
    bool cut(Box& a, Box& b) const {
        const auto wr = vol(a, m_.r), wg = vol(a, m_.g), wb = vol(a, m_.b), ww = vol(a, m_.w);
        int cutR, cutG, cutB;
        // Ranges start one past the exclusive lower bound and stop before the upper one, so both
        // parts get at least one bin.
        const double maxR = maximize(a, Red, a.r0 + 1, a.r1, cutR, wr, wg, wb, ww);
        const double maxG = maximize(a, Green, a.g0 + 1, a.g1, cutG, wr, wg, wb, ww);
        const double maxB = maximize(a, Blue, a.b0 + 1, a.b1, cutB, wr, wg, wb, ww);
        Axis axis;
        if (maxR >= maxG && maxR >= maxB) {
            axis = Red;
            if (cutR < 0) return false;
        } else if (maxG >= maxR && maxG >= maxB) {
            axis = Green;
        } else {
            axis = Blue;
        }
        b.r1 = a.r1;
        b.g1 = a.g1;
        b.b1 = a.b1;
        switch (axis) {
            case Red:
                b.r0 = a.r1 = cutR;
                b.g0 = a.g0;
                b.b0 = a.b0;
                break;
            case Green:
                if (cutG < 0) return false;
                b.g0 = a.g1 = cutG;
                b.r0 = a.r0;
                b.b0 = a.b0;
                break;
            case Blue:
                if (cutB < 0) return false;
                b.b0 = a.b1 = cutB;
                b.r0 = a.r0;
                b.g0 = a.g0;
                break;
        }
        return true;
    }

    Moments m_;
};

// Nearest palette entry for every colour on a 6-bit grid.
std::vector<std::uint8_t> nearestTable(const std::array<Rgb, 256>& palette, int colours) {
    // One entry per 6-bit R, G, B triple, indexed r << 12 | g << 6 | b. For example, 10, 20, 30 is
    // entry 40960 + 1280 + 30 = 42270.
    std::vector<std::uint8_t> table(1u << 18);
    parallelBands(64, threadsFor(std::int64_t(colours) << 14), [&](int, int first, int last) {
        for (int r = first; r < last; ++r)
            for (int g = 0; g < 64; ++g)
                for (int b = 0; b < 64; ++b) {
                    // Each cell is measured from its centre: the 6-bit value 10 covers 40..43 and
                    // uses 42.
                    const int cr = r * 4 + 2, cg = g * 4 + 2, cb = b * 4 + 2;
                    int best = 0;
                    int bestDistance = 1 << 30;
                    for (int i = 0; i < colours; ++i) {
                        const Rgb& c = palette[static_cast<std::size_t>(i)];
                        const int dr = cr - c[0], dg = cg - c[1], db = cb - c[2];
                        // Weights green most, then red, then blue. Only a strictly smaller
                        // distance replaces best, so ties keep the lower index.
                        const int d = 2 * dr * dr + 4 * dg * dg + db * db;
                        if (d < bestDistance) bestDistance = d, best = i;
                    }
                    table[static_cast<std::size_t>(r << 12 | g << 6 | b)] =
                        static_cast<std::uint8_t>(best);
                }
    });
    return table;
}

}  // namespace

// Builds the palette in first-seen order and writes one index per pixel.
bool exactColours(const PixelView& image, IndexedPicture& out) {
    // Open addressing on the 24-bit colour; 1024 slots keep the table sparse.
    constexpr std::uint32_t kSlots = 1024;
    // 0xFFFFFFFF marks an empty slot, and no 24-bit key can equal it. With at most 256 keys in
    // 1024 slots, the probe loop always reaches the key or an empty slot.
    std::vector<std::uint32_t> keys(kSlots, 0xFFFFFFFFu);
    std::vector<std::uint8_t> slotIndex(kSlots);
    out.colours = 0;
    out.indices.resize(static_cast<std::size_t>(image.width) *
                       static_cast<std::size_t>(image.height));
    std::vector<std::uint8_t> scratch(3 * static_cast<std::size_t>(image.width));
    std::uint32_t lastKey = 0xFFFFFFFFu;
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* p = nullptr;
        rgbRow(image, y, scratch, p);
        std::uint8_t* dst = out.indices.data() + static_cast<std::size_t>(image.width) * y;
        for (int x = 0; x < image.width; ++x, p += 3) {
            const std::uint32_t key = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            // Runs of one colour reuse the previous index without hashing. lastKey starts at the
            // empty mark, which no colour matches.
            if (key != lastKey) {
                // Keeping the top 10 bits of the 32-bit product gives a slot in 0..1023.
                std::uint32_t slot = (key * 2654435761u) >> 22;
                while (keys[slot] != key && keys[slot] != 0xFFFFFFFFu)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[slot] != key) {
                    if (out.colours == 256) return false;
                    keys[slot] = key;
                    slotIndex[slot] = static_cast<std::uint8_t>(out.colours);
                    out.palette[static_cast<std::size_t>(out.colours++)] = Rgb{p[0], p[1], p[2]};
                }
                lastKey = key;
                lastIndex = slotIndex[slot];
            }
            dst[x] = lastIndex;
        }
    }
    return true;
}

// The clamp keeps the box count within the 256-entry palette.
int choosePalette(const PixelView& image, int maxColours, std::array<Rgb, 256>& palette) {
    WuQuantizer wu;
    wu.histogram(image);
    return wu.build(std::clamp(maxColours, 1, 256), palette);
}

// Needs out.palette and out.colours already set. Resizes indices and writes every one of them.
void ditherToPalette(const PixelView& image, IndexedPicture& out) {
    const std::vector<std::uint8_t> nearest = nearestTable(out.palette, out.colours);
    const auto w = static_cast<std::size_t>(image.width);
    out.indices.resize(w * static_cast<std::size_t>(image.height));
    // Bands start without carried error; at 600 dpi the seam is invisible.
    parallelBands(image.height, threadsFor(std::int64_t(image.width) * image.height),
                  [&](int, int first, int last) {
                      std::vector<std::uint8_t> scratch(3 * w);
                      // Three ints per pixel plus one padding pixel at each end, so the neighbours
                      // of x 0 and x width - 1 stay in bounds. Errors are kept in sixteenths.
                      std::vector<int> currentRow(3 * (w + 2), 0), belowRow(3 * (w + 2), 0);
                      int* current = currentRow.data();
                      int* below = belowRow.data();
                      for (int y = first; y < last; ++y) {
                          const std::uint8_t* src = nullptr;
                          rgbRow(image, y, scratch, src);
                          std::uint8_t* dst = out.indices.data() + w * static_cast<std::size_t>(y);
                          std::fill(below, below + 3 * (w + 2), 0);
                          // Even rows of a band run left to right and odd rows right to left;
                          // ahead and behind follow the direction.
                          const bool forward = ((y - first) & 1) == 0;
                          const int step = forward ? 1 : -1;
                          int x = forward ? 0 : image.width - 1;
                          for (int n = 0; n < image.width; ++n, x += step) {
                              const std::ptrdiff_t e = 3 * static_cast<std::ptrdiff_t>(x + 1);
                              const std::uint8_t* p = src + 3 * static_cast<std::size_t>(x);
                              // Carried error is added back with rounding: 112 sixteenths give
                              // (112 + 8) >> 4 = 7.
                              const int r = std::clamp(p[0] + ((current[e] + 8) >> 4), 0, 255);
                              const int g = std::clamp(p[1] + ((current[e + 1] + 8) >> 4), 0, 255);
                              const int b = std::clamp(p[2] + ((current[e + 2] + 8) >> 4), 0, 255);
                              const std::uint8_t index = nearest[static_cast<std::size_t>(
                                  (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
                              dst[x] = index;
                              const Rgb& c = out.palette[index];
                              const int err[3] = {r - c[0], g - c[1], b - c[2]};
                              const std::ptrdiff_t ahead = e + 3 * step;
                              const std::ptrdiff_t behind = e - 3 * step;
                              // Weights of 7, 3, 5 and 1 sixteenths. An error of 16 adds 112 ahead
                              // in this row, and 48, 80 and 16 below behind, under and ahead.
                              for (int k = 0; k < 3; ++k) {
                                  current[ahead + k] += err[k] * 7;
                                  below[behind + k] += err[k] * 3;
                                  below[e + k] += err[k] * 5;
                                  below[ahead + k] += err[k];
                              }
                          }
                          // The filled below row becomes the next current row, and the old current
                          // row is cleared before its reuse.
                          std::swap(current, below);
                          releaseRead(image, first, y);
                      }
                  });
}

// On failure, exactColours' partial results are overwritten. choosePalette must set colours and
// palette before ditherToPalette reads them.
void quantize(const PixelView& image, IndexedPicture& out) {
    if (exactColours(image, out)) return;
    out.colours = choosePalette(image, 256, out.palette);
    ditherToPalette(image, out);
}

}  // namespace imaging
