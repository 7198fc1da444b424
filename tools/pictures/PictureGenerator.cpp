// Draws the window's three pictures, label.png, graph_bg.png and plastic_wrap.png,
// from the two Lato fonts in resources/ and fixed seeds, and writes them as
// 8-bit RGBA PNGs. The output is the same bytes on every run with the same
// FreeType and zlib, so the committed pictures can be checked against it.
//
//     quorvel_pictures <folder with the Lato .ttf files> <output folder>
//     quorvel_pictures --versions
//
// The second form prints the FreeType and zlib versions it runs with, one line
// each ("freetype 2.12.1", "zlib 1.2.13"): the committed pictures were drawn
// with those of Debian 12, and other versions may rasterise or compress
// differently.
//
// Shapes and glyph outlines are turned into coverage masks by FreeType's
// anti-aliasing rasteriser; the masks are composited in premultiplied float
// RGBA and converted to straight 8-bit alpha at the end. Nothing here reads
// the clock, the environment or any installed font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

[[noreturn]] void fail (const std::string& what)
{
    throw std::runtime_error (what);
}

//==============================================================================
// Random numbers: splitmix64, so every picture depends only on its seed.
struct Random
{
    explicit Random (uint64_t seed) : state (seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range (double lo, double hi) { return lo + (hi - lo) * unit(); }

    uint64_t state;
};

//==============================================================================
// PNG output: colour type 6, 8 bits, no interlace, no ancillary chunks.
void appendBigEndian (std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back ((uint8_t) (v >> 24));
    out.push_back ((uint8_t) (v >> 16));
    out.push_back ((uint8_t) (v >> 8));
    out.push_back ((uint8_t) v);
}

void appendChunk (std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    appendBigEndian (out, (uint32_t) data.size());
    const auto start = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), data.begin(), data.end());
    const auto crc = crc32 (0, out.data() + start, (uInt) (out.size() - start));
    appendBigEndian (out, (uint32_t) crc);
}

uint8_t paeth (int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    if (pa <= pb && pa <= pc) return (uint8_t) a;
    if (pb <= pc) return (uint8_t) b;
    return (uint8_t) c;
}

// rgba: straight (not premultiplied) 8-bit RGBA, rows top to bottom.
std::vector<uint8_t> encodePng (const std::vector<uint8_t>& rgba, int width, int height)
{
    const size_t stride = (size_t) width * 4;
    std::vector<uint8_t> filtered;
    filtered.reserve ((stride + 1) * (size_t) height);

    std::vector<uint8_t> zeroRow (stride, 0), candidate (stride);
    std::array<std::vector<uint8_t>, 5> rows;

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* cur = rgba.data() + (size_t) y * stride;
        const uint8_t* up = y > 0 ? cur - stride : zeroRow.data();

        // Each row takes the filter whose output has the smallest sum of
        // absolute values (the usual heuristic); ties go to the lower type.
        int best = 0;
        long bestScore = -1;

        for (int type = 0; type < 5; ++type)
        {
            auto& row = rows[(size_t) type];
            row.resize (stride);
            long score = 0;

            for (size_t i = 0; i < stride; ++i)
            {
                const int a = i >= 4 ? cur[i - 4] : 0;
                const int b = up[i];
                const int c = i >= 4 ? up[i - 4] : 0;
                int predicted = 0;

                switch (type)
                {
                    case 1: predicted = a; break;
                    case 2: predicted = b; break;
                    case 3: predicted = (a + b) / 2; break;
                    case 4: predicted = paeth (a, b, c); break;
                    default: break;
                }

                row[i] = (uint8_t) (cur[i] - predicted);
                score += std::abs ((int) (int8_t) row[i]);
            }

            if (bestScore < 0 || score < bestScore)
                best = type, bestScore = score;
        }

        filtered.push_back ((uint8_t) best);
        filtered.insert (filtered.end(), rows[(size_t) best].begin(), rows[(size_t) best].end());
    }

    uLongf compressedSize = compressBound ((uLong) filtered.size());
    std::vector<uint8_t> compressed (compressedSize);
    if (compress2 (compressed.data(), &compressedSize, filtered.data(), (uLong) filtered.size(), 9) != Z_OK)
        fail ("zlib could not compress the picture");
    compressed.resize (compressedSize);

    std::vector<uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    std::vector<uint8_t> header;
    appendBigEndian (header, (uint32_t) width);
    appendBigEndian (header, (uint32_t) height);
    header.insert (header.end(), { 8, 6, 0, 0, 0 });

    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", compressed);
    appendChunk (png, "IEND", {});
    return png;
}

//==============================================================================
// A path in picture coordinates (x right, y down), in FreeType's outline form.
struct Path
{
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;
    bool open = false;

    static FT_Pos fixed (double v) { return (FT_Pos) std::lround (v * 64.0); }

    void add (double x, double y, char tag)
    {
        points.push_back ({ fixed (x), fixed (y) });
        tags.push_back (tag);
    }

    void moveTo (double x, double y)
    {
        closeSubPath();
        add (x, y, FT_CURVE_TAG_ON);
        open = true;
    }

    void lineTo (double x, double y) { add (x, y, FT_CURVE_TAG_ON); }

    void quadTo (double cx, double cy, double x, double y)
    {
        add (cx, cy, FT_CURVE_TAG_CONIC);
        add (x, y, FT_CURVE_TAG_ON);
    }

    void cubicTo (double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        add (c1x, c1y, FT_CURVE_TAG_CUBIC);
        add (c2x, c2y, FT_CURVE_TAG_CUBIC);
        add (x, y, FT_CURVE_TAG_ON);
    }

    void closeSubPath()
    {
        if (open)
            contourEnds.push_back ((short) (points.size() - 1));
        open = false;
    }

    void append (const Path& other)
    {
        closeSubPath();
        const auto offset = (short) points.size();
        points.insert (points.end(), other.points.begin(), other.points.end());
        tags.insert (tags.end(), other.tags.begin(), other.tags.end());
        for (auto e : other.contourEnds)
            contourEnds.push_back ((short) (e + offset));
    }

    // A full circle of four cubic quarters, clockwise on screen.
    void addCircle (double cx, double cy, double r) { addEllipse (cx, cy, r, r); }

    void addEllipse (double cx, double cy, double rx, double ry)
    {
        const double k = 0.5522847498307936;
        moveTo (cx, cy - ry);
        cubicTo (cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
        cubicTo (cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
        cubicTo (cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
        cubicTo (cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
        closeSubPath();
    }

    void addRectangle (double x, double y, double w, double h)
    {
        moveTo (x, y);
        lineTo (x + w, y);
        lineTo (x + w, y + h);
        lineTo (x, y + h);
        closeSubPath();
    }

    void addRoundedRectangle (double x, double y, double w, double h, double r)
    {
        const double k = 0.5522847498307936 * r;
        moveTo (x + r, y);
        lineTo (x + w - r, y);
        cubicTo (x + w - r + k, y, x + w, y + r - k, x + w, y + r);
        lineTo (x + w, y + h - r);
        cubicTo (x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
        lineTo (x + r, y + h);
        cubicTo (x + r - k, y + h, x, y + h - r + k, x, y + h - r);
        lineTo (x, y + r);
        cubicTo (x, y + r - k, x + r - k, y, x + r, y);
        closeSubPath();
    }

    // A closed smooth curve through the given points (Catmull-Rom as cubics).
    void addSmoothLoop (const std::vector<std::pair<double, double>>& p)
    {
        const auto n = p.size();
        moveTo (p[0].first, p[0].second);
        for (size_t i = 0; i < n; ++i)
        {
            const auto& p0 = p[(i + n - 1) % n];
            const auto& p1 = p[i];
            const auto& p2 = p[(i + 1) % n];
            const auto& p3 = p[(i + 2) % n];
            cubicTo (p1.first + (p2.first - p0.first) / 6.0, p1.second + (p2.second - p0.second) / 6.0,
                     p2.first - (p3.first - p1.first) / 6.0, p2.second - (p3.second - p1.second) / 6.0,
                     p2.first, p2.second);
        }
        closeSubPath();
    }
};

//==============================================================================
// Coverage masks, one byte per pixel, 0 (outside) to 255 (inside).
struct Mask
{
    int width = 0, height = 0;
    std::vector<uint8_t> cover;

    Mask (int w, int h) : width (w), height (h), cover ((size_t) w * (size_t) h, 0) {}

    uint8_t at (int x, int y) const { return cover[(size_t) y * (size_t) width + (size_t) x]; }

    // this = this without other
    Mask& subtract (const Mask& other)
    {
        for (size_t i = 0; i < cover.size(); ++i)
            cover[i] = (uint8_t) ((cover[i] * (255 - other.cover[i]) + 127) / 255);
        return *this;
    }

    // this = this or other
    Mask& unite (const Mask& other)
    {
        for (size_t i = 0; i < cover.size(); ++i)
            cover[i] = std::max (cover[i], other.cover[i]);
        return *this;
    }

    // this = this and other
    Mask& intersect (const Mask& other)
    {
        for (size_t i = 0; i < cover.size(); ++i)
            cover[i] = (uint8_t) ((cover[i] * other.cover[i] + 127) / 255);
        return *this;
    }
};

class Rasteriser
{
public:
    Rasteriser()
    {
        if (FT_Init_FreeType (&library) != 0)
            fail ("FreeType did not start");
    }

    ~Rasteriser() { FT_Done_FreeType (library); }

    FT_Library get() const { return library; }

    // Fills the path (non-zero winding, or even-odd) into a new mask.
    Mask fill (const Path& source, int width, int height, bool evenOdd = false) const
    {
        Path path = source;
        path.closeSubPath();
        Mask mask (width, height);
        if (path.points.empty())
            return mask;

        // FreeType's y axis points up; flip into it.
        for (auto& p : path.points)
            p.y = (FT_Pos) height * 64 - p.y;

        if (path.points.size() > 32767)
            fail ("path too long for one FreeType outline");

        FT_Outline outline {};
        outline.n_points = (short) path.points.size();
        outline.n_contours = (short) path.contourEnds.size();
        outline.points = path.points.data();
        outline.tags = path.tags.data();
        outline.contours = path.contourEnds.data();
        outline.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

        FT_Bitmap bitmap {};
        bitmap.rows = (unsigned) height;
        bitmap.width = (unsigned) width;
        bitmap.pitch = width;
        bitmap.buffer = mask.cover.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;

        if (FT_Outline_Get_Bitmap (library, &outline, &bitmap) != 0)
            fail ("FreeType could not rasterise a path");
        return mask;
    }

    // Strokes an open polyline with round caps and joins into a new mask.
    Mask stroke (const std::vector<std::pair<double, double>>& line, double thickness, int width, int height) const
    {
        Path path;
        for (const auto& p : line)
            path.add (p.first, p.second, FT_CURVE_TAG_ON);
        path.contourEnds.push_back ((short) (path.points.size() - 1));
        return stroke (path, thickness, true, width, height);
    }

    // The shape grown outwards by radius (its outline stroked, united with its fill).
    Mask grow (const Path& shape, double radius, int width, int height) const
    {
        Path path = shape;
        path.closeSubPath();
        Mask grown = stroke (path, 2.0 * radius, false, width, height);
        return grown.unite (fill (shape, width, height));
    }

    // Strokes every contour of the path, open or closed, with round caps and joins.
    Mask stroke (const Path& path, double thickness, bool open, int width, int height) const
    {
        FT_Outline outline {};
        outline.n_points = (short) path.points.size();
        outline.n_contours = (short) path.contourEnds.size();
        outline.points = const_cast<FT_Vector*> (path.points.data());
        outline.tags = const_cast<char*> (path.tags.data());
        outline.contours = const_cast<short*> (path.contourEnds.data());

        FT_Stroker stroker = nullptr;
        FT_Stroker_New (library, &stroker);
        FT_Stroker_Set (stroker, Path::fixed (thickness * 0.5), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Stroker_ParseOutline (stroker, &outline, open ? 1 : 0);

        FT_UInt numPoints = 0, numContours = 0;
        FT_Stroker_GetCounts (stroker, &numPoints, &numContours);

        Path result;
        result.points.resize (numPoints);
        result.tags.resize (numPoints);
        result.contourEnds.resize (numContours);

        FT_Outline out {};
        out.points = result.points.data();
        out.tags = result.tags.data();
        out.contours = result.contourEnds.data();
        FT_Stroker_Export (stroker, &out);
        FT_Stroker_Done (stroker);

        result.points.resize ((size_t) out.n_points);
        result.tags.resize ((size_t) out.n_points);
        result.contourEnds.resize ((size_t) out.n_contours);

        return fill (result, width, height);
    }

private:
    FT_Library library = nullptr;
};

//==============================================================================
// Text set from a TrueType face's unhinted outlines, with the face's kerning.
class Face
{
public:
    Face (const Rasteriser& r, const std::string& file)
    {
        if (FT_New_Face (r.get(), file.c_str(), 0, &face) != 0)
            fail ("cannot open font " + file);
    }

    ~Face() { FT_Done_Face (face); }

    struct Style
    {
        double size = 20.0;    // pixels per em
        double hscale = 1.0;   // horizontal squeeze
        double tracking = 0.0; // extra pixels between letters
    };

    // The outline of text with its baseline starting at (x, y).
    Path outline (const std::string& text, double x, double y, const Style& style) const
    {
        Path path;
        layOut (text, style, [&] (FT_UInt glyph, double penX)
        {
            load (glyph);
            Decomposer d { &path, x + penX, y, style.size / face->units_per_EM * style.hscale, style.size / face->units_per_EM };
            FT_Outline_Funcs funcs {};
            funcs.move_to = [] (const FT_Vector* to, void* u) { auto* d = (Decomposer*) u; d->path->moveTo (d->px (to), d->py (to)); return 0; };
            funcs.line_to = [] (const FT_Vector* to, void* u) { auto* d = (Decomposer*) u; d->path->lineTo (d->px (to), d->py (to)); return 0; };
            funcs.conic_to = [] (const FT_Vector* c, const FT_Vector* to, void* u)
            {
                auto* d = (Decomposer*) u;
                d->path->quadTo (d->px (c), d->py (c), d->px (to), d->py (to));
                return 0;
            };
            funcs.cubic_to = [] (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u)
            {
                auto* d = (Decomposer*) u;
                d->path->cubicTo (d->px (c1), d->py (c1), d->px (c2), d->py (c2), d->px (to), d->py (to));
                return 0;
            };
            FT_Outline_Decompose (&face->glyph->outline, &funcs, &d);
            path.closeSubPath();
        });
        return path;
    }

    // The advance width of the text, without the tracking after the last letter.
    double width (const std::string& text, const Style& style) const
    {
        double end = 0.0;
        layOut (text, style, [&] (FT_UInt glyph, double penX)
        {
            load (glyph);
            end = penX + (double) face->glyph->metrics.horiAdvance * style.size / face->units_per_EM * style.hscale;
        });
        return end;
    }

    // Height of a capital H in pixels at the given size.
    double capHeight (double size) const
    {
        load (FT_Get_Char_Index (face, 'H'));
        FT_BBox box;
        FT_Outline_Get_CBox (&face->glyph->outline, &box);
        return (double) box.yMax * size / face->units_per_EM;
    }

private:
    struct Decomposer
    {
        Path* path;
        double x0, y0, sx, sy;
        double px (const FT_Vector* v) const { return x0 + (double) v->x * sx; }
        double py (const FT_Vector* v) const { return y0 - (double) v->y * sy; }
    };

    void load (FT_UInt glyph) const
    {
        if (FT_Load_Glyph (face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            fail ("cannot load a glyph");
    }

    // Only ASCII is used in the pictures.
    void layOut (const std::string& text, const Style& style, const std::function<void (FT_UInt, double)>& each) const
    {
        const double scale = style.size / face->units_per_EM * style.hscale;
        double pen = 0.0;
        FT_UInt previous = 0;

        for (unsigned char c : text)
        {
            const auto glyph = FT_Get_Char_Index (face, c);
            if (previous != 0)
            {
                FT_Vector kern {};
                FT_Get_Kerning (face, previous, glyph, FT_KERNING_UNSCALED, &kern);
                pen += (double) kern.x * scale + style.tracking;
            }
            each (glyph, pen);
            load (glyph);
            pen += (double) face->glyph->metrics.horiAdvance * scale;
            previous = glyph;
        }
    }

    FT_Face face = nullptr;
};

//==============================================================================
// A picture being painted: premultiplied RGBA in floats, 0 to 1.
struct Rgb
{
    double r, g, b;
};

constexpr Rgb rgb (uint32_t hex)
{
    return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0 };
}

class Canvas
{
public:
    Canvas (int w, int h) : width (w), height (h), pixels ((size_t) w * (size_t) h * 4, 0.0f) {}

    // Paints colour (straight RGB) at the given opacity where the mask covers,
    // "over" what is there. opacity may vary with the pixel.
    void paint (const Mask& mask, const std::function<Rgb (int, int)>& colour, const std::function<double (int, int)>& opacity)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto m = mask.at (x, y);
                if (m == 0)
                    continue;
                const double a = m / 255.0 * opacity (x, y);
                const auto c = colour (x, y);
                float* p = &pixels[((size_t) y * (size_t) width + (size_t) x) * 4];
                p[0] = (float) (c.r * a + p[0] * (1.0 - a));
                p[1] = (float) (c.g * a + p[1] * (1.0 - a));
                p[2] = (float) (c.b * a + p[2] * (1.0 - a));
                p[3] = (float) (a + p[3] * (1.0 - a));
            }
    }

    void paint (const Mask& mask, Rgb colour, double opacity = 1.0)
    {
        paint (mask, [colour] (int, int) { return colour; }, [opacity] (int, int) { return opacity; });
    }

    // Straight 8-bit RGBA; a fully transparent pixel is all zeros.
    std::vector<uint8_t> toRgba() const
    {
        std::vector<uint8_t> out (pixels.size());
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            const double a = pixels[i + 3];
            const auto a8 = (int) std::lround (std::clamp (a, 0.0, 1.0) * 255.0);
            if (a8 == 0)
                continue;
            for (size_t c = 0; c < 3; ++c)
                out[i + c] = (uint8_t) std::lround (std::clamp (pixels[i + c] / a, 0.0, 1.0) * 255.0);
            out[i + 3] = (uint8_t) a8;
        }
        return out;
    }

    const int width, height;

private:
    std::vector<float> pixels;
};

void writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out (path, std::ios::binary);
    out.write ((const char*) bytes.data(), (std::streamsize) bytes.size());
    if (! out)
        fail ("cannot write " + path);
}

//==============================================================================
// The title picture: the name in huge letters, five lines of features, the
// maker's line and a round mark.
constexpr Rgb nameRed = rgb (0xEA4628);
constexpr Rgb featureYellow = rgb (0xD6D04B);
constexpr Rgb white = rgb (0xFFFFFF);

std::vector<uint8_t> makeLabel (const Rasteriser& raster, const Face& black, const Face& blackItalic)
{
    const int w = 698, h = 942;
    Canvas canvas (w, h);

    // The letters are grown by this much all round, heavier than the face's Black.
    const double weight = 7.0;
    const double left = 10.0 + weight, right = w - 10.0 - weight, blockWidth = right - left;

    // The name and the three stripes under it fill the top two thirds, from
    // y = 20 down to y = 618.
    const double barHeight[] = { 16.0, 11.0, 7.0 }, barGap = 7.0, barsBelowName = 12.0;
    const double stripesHeight = barsBelowName + barHeight[0] + barHeight[1] + barHeight[2] + 2.0 * barGap;
    const double nameTop = 20.0, nameBottom = 618.0 - stripesHeight;

    // "QUOR" over "VEL", both set at the same squeeze and justified to the
    // block's width, so the second line comes out larger than the first. The
    // squeeze is found by bisection so that the two lines fill their height.
    const double tracking = -0.01, gap = 16.0 + 2.0 * weight;
    auto fitted = [&] (const char* text, double squeeze)
    {
        Face::Style style { 100.0, squeeze, tracking * 100.0 };
        const double ratio = blockWidth / black.width (text, style);
        style.size *= ratio;
        style.tracking *= ratio;
        return style;
    };
    auto nameHeight = [&] (double squeeze)
    {
        return black.capHeight (fitted ("QUOR", squeeze).size) + gap + black.capHeight (fitted ("VEL", squeeze).size);
    };
    double lo = 0.4, hi = 1.2;
    for (int i = 0; i < 50; ++i)
        (nameHeight ((lo + hi) * 0.5) > nameBottom - nameTop - 2.0 * weight ? lo : hi) = (lo + hi) * 0.5;
    const double squeeze = (lo + hi) * 0.5;
    const auto top = fitted ("QUOR", squeeze), bottom = fitted ("VEL", squeeze);

    const double topBaseline = nameTop + weight + black.capHeight (top.size);
    const double bottomBaseline = topBaseline + gap + black.capHeight (bottom.size);

    Path name = black.outline ("QUOR", left, topBaseline, top);
    name.append (black.outline ("VEL", left, bottomBaseline, bottom));
    Mask nameMask = raster.grow (name, weight, w, h);

    // The stripes: across the whole block, thinner towards the bottom.
    Path stripes;
    double y = bottomBaseline + weight + barsBelowName;
    for (double bar : barHeight)
    {
        stripes.addRectangle (left - weight, y, blockWidth + 2.0 * weight, bar);
        y += bar + barGap;
    }
    nameMask.unite (raster.fill (stripes, w, h));
    canvas.paint (nameMask, nameRed);

    // Five lines of features in small yellow capitals.
    const char* features[] = {
        "SINE / TANH WAVESHAPER",
        "LEVEL-FOLLOWING CURVE BLEND",
        "LFO-SWEPT DRIVE, 0.1 TO 300 HZ",
        "IN AND OUT GAIN  /  DRY-WET MIX",
        "MONO OR STEREO  -  VST3 EFFECT",
    };
    const Face::Style small { 27.0, 1.0, 1.8 };
    const double featureTop = y + 40.0 + black.capHeight (small.size);
    Path featurePath;
    for (int i = 0; i < 5; ++i)
        featurePath.append (black.outline (features[i], left, featureTop + i * 41.0, small));
    canvas.paint (raster.grow (featurePath, 0.4, w, h), featureYellow);

    // The mark, bottom right: a white disc with a shaped wave cut out of it.
    const double markR = 42.0, markX = right - markR, markY = h - 14.0 - markR;
    Path disc;
    disc.addCircle (markX, markY, markR);
    Mask mark = raster.fill (disc, w, h);
    std::vector<std::pair<double, double>> wave;
    for (int i = 0; i <= 80; ++i)
    {
        const double t = -1.0 + 2.0 * i / 80.0;
        const double s = std::sin (t * pi * 1.5);
        wave.push_back ({ markX + t * markR * 0.6, markY - std::tanh (2.2 * s) / std::tanh (2.2) * markR * 0.4 });
    }
    mark.subtract (raster.stroke (wave, 9.0, w, h));
    Path ring;
    ring.addCircle (markX, markY, markR - 6.0);
    ring.addCircle (markX, markY, markR - 10.0);
    mark.subtract (raster.fill (ring, w, h, true));
    canvas.paint (mark, white);

    // The maker's line, bottom left, in the name's colour, level with the mark.
    const Face::Style maker { 25.0, 1.0, 1.6 };
    const double makerBaseline = markY + black.capHeight (maker.size) * 0.5;
    canvas.paint (raster.fill (blackItalic.outline ("VEXO AUDIO  /  VERSION 1.13", left, makerBaseline, maker), w, h), nameRed);

    return encodePng (canvas.toRgba(), w, h);
}

//==============================================================================
// The plot's backdrop: a wash, a paint splash, the grid and a rounded border.
std::vector<uint8_t> makeGraph (const Rasteriser& raster)
{
    const int w = 914, h = 484;
    const double cx = w / 2.0, cy = h / 2.0;
    Canvas canvas (w, h);

    const double border = 6.0, outerRadius = 32.0;
    Path inside;
    inside.addRoundedRectangle (border, border, w - 2 * border, h - 2 * border, outerRadius - border);
    const Mask insideMask = raster.fill (inside, w, h);

    // 0 at the centre, 1 at the middle of each edge (an ellipse through them).
    auto distance = [=] (int x, int y)
    {
        const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
        return std::min (1.0, std::sqrt (dx * dx + dy * dy));
    };

    // The wash: densest in the middle.
    canvas.paint (insideMask, [] (int, int) { return rgb (0xFF6A2A); },
                  [&] (int x, int y) { const double d = distance (x, y); return (18.0 + 26.0 * (1.0 - d * d)) / 255.0; });

    // A splash of dark orange paint over the upper-left quarter: a lumpy body,
    // tapering runs flung out of it with a drop at the end of each, and
    // droplets scattered around.
    Random random (0x51a5400dull);
    const double sx = 205.0, sy = 112.0, bodyRadius = 78.0;
    // Each piece is filled on its own and the masks united, so overlapping
    // pieces never cancel out whatever their winding.
    Mask splashMask (w, h);

    std::vector<std::pair<double, double>> body;
    double phases[4];
    for (auto& p : phases)
        p = random.range (0.0, 2.0 * pi);
    for (int i = 0; i < 60; ++i)
    {
        const double t = 2.0 * pi * i / 60.0;
        const double r = bodyRadius * (1.0 + 0.16 * std::sin (3.0 * t + phases[0]) + 0.10 * std::sin (5.0 * t + phases[1])
                                       + 0.06 * std::sin (8.0 * t + phases[2]) + 0.04 * std::sin (13.0 * t + phases[3]));
        body.push_back ({ sx + r * 1.3 * std::cos (t), sy + r * std::sin (t) });
    }
    Path bodyPath;
    bodyPath.addSmoothLoop (body);
    splashMask.unite (raster.fill (bodyPath, w, h));

    // Keeps a point inside the quarter, away from the border.
    auto inQuarter = [&] (double x, double y, double margin)
    {
        return x > 8.0 + margin && y > 8.0 + margin && x < cx - margin && y < cy - margin;
    };

    const int runs = 11;
    for (int i = 0; i < runs; ++i)
    {
        const double angle = 2.0 * pi * (i + random.range (0.15, 0.85)) / runs;
        const double start = bodyRadius * 0.6;
        double length = random.range (20.0, 100.0);
        const double width0 = random.range (22.0, 34.0), width1 = random.range (4.0, 8.0);
        const double bend = random.range (-0.15, 0.15);

        // Shorten the run until its drop stays inside the quarter.
        auto spine = [&] (double t, double len)
        {
            const double r = start + (bodyRadius * 0.4 + len) * t;
            const double a = angle + bend * t * t;
            return std::make_pair (sx + r * std::cos (a) * 1.3, sy + r * std::sin (a));
        };
        while (length > 10.0 && ! inQuarter (spine (1.0, length).first, spine (1.0, length).second, 16.0))
            length -= 5.0;

        std::vector<std::pair<double, double>> left, right;
        for (int k = 0; k <= 24; ++k)
        {
            const double t = k / 24.0;
            const auto p = spine (t, length);
            const auto q = spine (std::min (1.0, t + 0.01), length), o = spine (std::max (0.0, t - 0.01), length);
            double tx = q.first - o.first, ty = q.second - o.second;
            const double tl = std::sqrt (tx * tx + ty * ty);
            tx /= tl, ty /= tl;
            const double half = 0.5 * (width0 + (width1 - width0) * std::pow (t, 0.7));
            left.push_back ({ p.first - ty * half, p.second + tx * half });
            right.push_back ({ p.first + ty * half, p.second - tx * half });
        }
        Path run;
        run.moveTo (left[0].first, left[0].second);
        for (size_t k = 1; k < left.size(); ++k)
            run.lineTo (left[k].first, left[k].second);
        for (size_t k = right.size(); k-- > 0;)
            run.lineTo (right[k].first, right[k].second);
        splashMask.unite (raster.fill (run, w, h));

        // The drop at the end, sometimes a little beyond it.
        const double gap = random.unit() < 0.4 ? random.range (6.0, 14.0) : 0.0;
        const auto end = spine (1.0 + gap / (bodyRadius * 0.4 + length), length);
        const double drop = width1 * random.range (1.2, 2.0);
        if (inQuarter (end.first, end.second, drop))
        {
            Path dropPath;
            dropPath.addEllipse (end.first, end.second, drop, drop * random.range (0.85, 1.0));
            splashMask.unite (raster.fill (dropPath, w, h));
        }
    }

    for (int i = 0; i < 34; ++i)
    {
        const double t = random.range (0.0, 2.0 * pi);
        const double r = random.range (1.2, 2.6) * bodyRadius;
        const double size = random.range (1.5, 6.5) * (2.9 * bodyRadius - r) / (1.7 * bodyRadius);
        const double x = sx + r * 1.3 * std::cos (t), y = sy + r * std::sin (t);
        if (inQuarter (x, y, size + 2.0))
        {
            Path droplet;
            droplet.addEllipse (x, y, size * random.range (1.0, 1.4), size);
            splashMask.unite (raster.fill (droplet, w, h));
        }
    }

    splashMask.intersect (insideMask);
    canvas.paint (splashMask, rgb (0xB23C0E), 60.0 / 255.0);

    // The grid: 2-pixel lines every 60 pixels, brightest at the centre.
    Path grid;
    for (int x = 36; x <= 876; x += 60)
        grid.addRectangle (x, border, 2, h - 2 * border);
    Mask gridMask = raster.fill (grid, w, h);
    Path rows;
    for (int y = 60; y <= 420; y += 60)
        rows.addRectangle (border, y, w - 2 * border, 2);
    gridMask.unite (raster.fill (rows, w, h));
    gridMask.intersect (insideMask);
    canvas.paint (gridMask, [] (int, int) { return rgb (0xFF5A36); },
                  [&] (int x, int y) { const double d = distance (x, y); return (150.0 + 68.0 * (1.0 - d * d)) / 255.0; });

    // The border, opaque.
    Path frame;
    frame.addRoundedRectangle (0, 0, w, h, outerRadius);
    frame.addRoundedRectangle (border, border, w - 2 * border, h - 2 * border, outerRadius - border);
    canvas.paint (raster.fill (frame, w, h, true), rgb (0xFF5535));

    return encodePng (canvas.toRgba(), w, h);
}

//==============================================================================
// Crumpled clear film. The film's height is the sum of many straight creases,
// each a V-shaped fold that flattens out at its own width and fades at its
// ends, so the surface breaks into flat facets with sharp edges. Lit from the
// upper left with a strong specular term it comes out mostly dark with bright
// facets and edges, at a fixed alpha of 25.
class Noise
{
public:
    explicit Noise (uint64_t seed)
    {
        Random random (seed);
        for (int i = 0; i < 256; ++i)
            permutation[(size_t) i] = i;
        for (int i = 255; i > 0; --i)
            std::swap (permutation[(size_t) i], permutation[(size_t) (random.next() % (uint64_t) (i + 1))]);
        for (auto& g : gradients)
        {
            const double a = random.range (0.0, 2.0 * pi);
            g = { std::cos (a), std::sin (a) };
        }
    }

    // Gradient noise, roughly -1 to 1.
    double operator() (double x, double y) const
    {
        const double fx = std::floor (x), fy = std::floor (y);
        const int ix = (int) fx & 255, iy = (int) fy & 255;
        const double tx = x - fx, ty = y - fy;
        auto corner = [&] (int i, int j, double dx, double dy)
        {
            const auto& g = gradients[(size_t) hash (ix + i, iy + j)];
            return g.first * dx + g.second * dy;
        };
        const double n00 = corner (0, 0, tx, ty), n10 = corner (1, 0, tx - 1, ty);
        const double n01 = corner (0, 1, tx, ty - 1), n11 = corner (1, 1, tx - 1, ty - 1);
        const double u = fade (tx), v = fade (ty);
        const double a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
        return (a + (b - a) * v) * 1.41;
    }

private:
    static double fade (double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
    int hash (int x, int y) const { return permutation[(size_t) ((permutation[(size_t) (x & 255)] + y) & 255)]; }

    std::array<int, 256> permutation {};
    std::array<std::pair<double, double>, 256> gradients {};
};

std::vector<uint8_t> makePlasticWrap()
{
    const int w = 1832, h = 1064;
    std::vector<double> height ((size_t) w * (size_t) h, 0.0);

    // Broad, gentle undulation under the creases.
    const Noise swell (0x7e4a1u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            height[(size_t) y * (size_t) w + (size_t) x] = 40.0 * swell (x / 610.0, y / 480.0);

    Random random (0xc2f11a57ull);
    for (int i = 0; i < 900; ++i)
    {
        // Many small creases, fewer long ones.
        const double scale = std::pow (random.unit(), 2.2);
        const double length = 60.0 + 1100.0 * scale;
        const double reach = 6.0 + 70.0 * scale * random.range (0.4, 1.0);
        const double slope = random.range (0.05, 0.32) * (random.unit() < 0.5 ? -1.0 : 1.0);
        const double angle = random.range (0.0, pi);
        const double ux = std::cos (angle), uy = std::sin (angle);
        const double mx = random.range (-100.0, w + 100.0), my = random.range (-100.0, h + 100.0);
        const double ax = mx - ux * length * 0.5, ay = my - uy * length * 0.5;

        const int x0 = std::max (0, (int) std::floor (std::min (ax, ax + ux * length) - reach));
        const int x1 = std::min (w - 1, (int) std::ceil (std::max (ax, ax + ux * length) + reach));
        const int y0 = std::max (0, (int) std::floor (std::min (ay, ay + uy * length) - reach));
        const int y1 = std::min (h - 1, (int) std::ceil (std::max (ay, ay + uy * length) + reach));

        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const double px = x + 0.5 - ax, py = y + 0.5 - ay;
                const double along = (px * ux + py * uy) / length;
                if (along <= 0.0 || along >= 1.0)
                    continue;
                const double across = std::fabs (px * -uy + py * ux);
                if (across >= reach)
                    continue;
                // Fade over the first and last fifth of the crease.
                const double e = std::min (1.0, std::min (along, 1.0 - along) * 5.0);
                const double ends = e * e * (3.0 - 2.0 * e);
                height[(size_t) y * (size_t) w + (size_t) x] += slope * (across - reach) * ends;
            }
    }

    const Noise grain (0x93d5eu);
    const double lx = -0.50, ly = -0.58, lz = 0.64;
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hl = std::sqrt (hx * hx + hy * hy + hz * hz);
    std::vector<uint8_t> rgba ((size_t) w * (size_t) h * 4);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto at = [&] (int px, int py)
            {
                return height[(size_t) std::clamp (py, 0, h - 1) * (size_t) w + (size_t) std::clamp (px, 0, w - 1)];
            };
            const double gx = (at (x + 1, y) - at (x - 1, y)) * 0.5;
            const double gy = (at (x, y + 1) - at (x, y - 1)) * 0.5;
            const double nl = std::sqrt (gx * gx + gy * gy + 1.0);
            const double nx = -gx / nl, ny = -gy / nl, nz = 1.0 / nl;

            const double diffuse = std::max (0.0, nx * lx + ny * ly + nz * lz);
            const double specular = std::pow (std::max (0.0, (nx * hx + ny * hy + nz * hz) / hl), 110.0);
            const double speckle = grain (x / 1.9, y / 1.9) * 0.02;
            const double grey = std::clamp (0.03 + 0.30 * std::pow (diffuse, 4.0) + 1.1 * specular + speckle, 0.0, 1.0);

            const auto g = (uint8_t) std::lround (grey * 255.0);
            uint8_t* p = &rgba[((size_t) y * (size_t) w + (size_t) x) * 4];
            p[0] = p[1] = p[2] = g;
            p[3] = 25;
        }

    return encodePng (rgba, w, h);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 2 && std::strcmp (argv[1], "--versions") == 0)
    {
        try
        {
            Rasteriser raster;
            FT_Int major = 0, minor = 0, patch = 0;
            FT_Library_Version (raster.get(), &major, &minor, &patch);
            std::printf ("freetype %d.%d.%d\nzlib %s\n", (int) major, (int) minor, (int) patch, zlibVersion());
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "quorvel_pictures: %s\n", e.what());
            return 1;
        }
        return 0;
    }

    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <folder with Lato-Black.ttf and Lato-BlackItalic.ttf> <output folder>\n"
                              "       %s --versions\n", argv[0], argv[0]);
        return 2;
    }

    try
    {
        const std::string fonts = argv[1], out = argv[2];
        Rasteriser raster;
        Face black (raster, fonts + "/Lato-Black.ttf");
        Face blackItalic (raster, fonts + "/Lato-BlackItalic.ttf");

        writeFile (out + "/label.png", makeLabel (raster, black, blackItalic));
        writeFile (out + "/graph_bg.png", makeGraph (raster));
        writeFile (out + "/plastic_wrap.png", makePlasticWrap());
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "quorvel_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
