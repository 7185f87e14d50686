/*
 * Turns a code point and a pixel size into layout metrics and, for face fonts, a rectangle in a
 * glyph atlas. Each query branches on the font's kind: a stored table, arithmetic on the size, or
 * FreeType through the private Face. For a face font, GetCharacterInfo asks Face::Get, which
 * renders on a cache miss and lets Reserve place the bitmap; if that moved earlier glyphs, the
 * rebuilt listeners run before texture coordinates are computed. The face has a single active
 * size, so Activate must come before each load, metric read or kerning lookup. The listener list
 * is shared by all fonts in the process.
 */
#include "engine/assets/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Maths.h"

namespace engine {
namespace {
// Also screens characters for face fonts, in both HasCharacter and Face::Get, so a control
// character counts as missing even if the face maps it to a glyph.
bool FixedHas(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return false;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) {
        return false;
    }
    return true;
}

// FreeType's 26.6 fixed point has 64 units to a pixel; adding 32 before the shift rounds to the
// nearest pixel. 616 units (9.625 px) give 648 >> 6 = 10.
int Round26_6(FT_Pos v) {
    return static_cast<int>((v + 32) >> 6);
}

// Pixel sizes a face renders at; beyond this a glyph would not fit the largest atlas anyway.
constexpr int kMaxFaceSize = 1024;
// Each side doubles from here: 512, 1024, 2048, 4096. kAtlasMax has to be one of these steps,
// because Grow doubles without checking the limit itself.
constexpr int kAtlasStart = 512;
constexpr int kAtlasMax = 4096;
// Empty pixels kept around each glyph, so that bilinear sampling at a glyph's edge does not pick
// up its neighbour.
constexpr int kGlyphPadding = 1;

// A function-local static exists from its first use, whatever the order in which other globals are
// set up. The map is ordered by id, so listeners run in the order they were added.
std::map<int, std::function<void(Font&)>>& RebuiltListeners() {
    static std::map<int, std::function<void(Font&)>> listeners;
    return listeners;
}
} // namespace

// FreeType state of a face font: the face, the metrics per size and the glyph atlas. Glyphs keep
// their rectangle in atlas pixels; texture coordinates are worked out from the atlas's size at
// the time they are asked for, so growing the atlas only moves them.
struct Font::Face {
    struct Glyph {
        // False records that the face could not supply this character; the entry is cached too, so
        // later requests skip FreeType.
        bool has = false;
        CharacterInfo info; // without texture coordinates
        int x = 0, y = 0, w = 0, h = 0;
        // True only when pixels were written to the atlas. A space has `has` set but stays
        // unplaced: it has an advance and no picture.
        bool placed = false;
    };
    struct SizeMetrics {
        int ascent = 0;
        int lineHeight = 0;
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // 0 means no size set yet; Clamp never returns 0, so the first Activate always reaches
    // FreeType.
    int activeSize = 0;
    std::map<int, SizeMetrics> sizes;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::shared_ptr<Texture2D> atlas;
    // Shelf packing: glyphs fill rows left to right, a row as high as its tallest glyph.
    int shelfX = kGlyphPadding;
    int shelfY = kGlyphPadding;
    int shelfHeight = 0;

    // The face belongs to the library and must be released first. FromFile relies on this
    // destructor to clean up on its early returns.
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    // Activate, Metrics and Get all clamp, so requests for 1024 and 5000 share one cache entry,
    // and the resulting CharacterInfo reports size 1024.
    static int Clamp(int size) { return size < 1 ? 1 : (size > kMaxFaceSize ? kMaxFaceSize : size); }

    bool Activate(int size) {
        size = Clamp(size);
        if (activeSize == size) {
            return true;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            return false;
        }
        activeSize = size;
        return true;
    }

    // The returned reference stays valid as more sizes are cached, since std::map does not move
    // its elements.
    const SizeMetrics& Metrics(int size) {
        size = Clamp(size);
        auto it = sizes.find(size);
        if (it != sizes.end()) {
            return it->second;
        }
        SizeMetrics m;
        if (Activate(size)) {
            m.ascent = Round26_6(face->size->metrics.ascender);
            m.lineHeight = Round26_6(face->size->metrics.height);
        }
        return sizes.emplace(size, m).first->second;
    }

    // Size in the high 32 bits, code point in the low 32: 'A' (0x41) at size 14 gives
    // 0x0000000E00000041.
    static std::uint64_t Key(char32_t c, int size) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) | c;
    }

    // Finds room for a w × h glyph, growing the atlas (or, at its largest, starting it afresh).
    // Returns whether the atlas changed in a way that moved earlier glyphs.
    bool Reserve(int w, int h, int& outX, int& outY, bool& fits) {
        bool moved = false;
        // A side may be at most 4094 pixels, 4096 less padding on both edges. This test also
        // guarantees that the loop below ends: even after Restart, an empty atlas of the largest
        // size has room.
        fits = w + 2 * kGlyphPadding <= kAtlasMax && h + 2 * kGlyphPadding <= kAtlasMax;
        if (!fits) {
            return false;
        }
        for (;;) {
            const int W = atlas->width();
            const int H = atlas->height();
            if (shelfX + w + kGlyphPadding <= W && shelfY + h + kGlyphPadding <= H) {
                break; // the open row
            }
            // With shelfY 1 and a tallest glyph of 12, the next row starts at 1 + 12 + 1 = 14.
            const int nextY = shelfY + shelfHeight + kGlyphPadding;
            if (w + 2 * kGlyphPadding <= W && nextY + h + kGlyphPadding <= H) {
                shelfY = nextY; // a new row above it
                shelfX = kGlyphPadding;
                shelfHeight = 0;
                break;
            }
            if (atlas->height() < kAtlasMax || atlas->width() < kAtlasMax) {
                Grow();
            } else {
                Restart();
            }
            // No break here: one doubling may not be enough, so the tests run again against the
            // new size.
            moved = true;
        }
        outX = shelfX;
        outY = shelfY;
        // The padding is added once per glyph: a 10 pixel wide glyph at x = 1 leaves the next one
        // starting at x = 12.
        shelfX += w + kGlyphPadding;
        if (h > shelfHeight) {
            shelfHeight = h;
        }
        return moved;
    }

    // Doubles the shorter side; the pixels keep their place, so only texture coordinates change.
    void Grow() {
        const int oldW = atlas->width();
        const int oldH = atlas->height();
        const int newW = oldW <= oldH ? oldW * 2 : oldW;
        const int newH = oldW <= oldH ? oldH : oldH * 2;
        // Copied out before Resize because the row length changes with the width. The old pixels
        // are then put back row by row, using the old width as the stride; Alpha8 takes one byte
        // per pixel.
        const std::vector<std::uint8_t> old = atlas->GetRawTextureData();
        atlas->Resize(newW, newH);
        for (int row = 0; row < oldH; ++row) {
            atlas->SetRawBlock(0, row, oldW, 1, old.data() + static_cast<size_t>(row) * static_cast<size_t>(oldW));
        }
        // The open row simply gets longer; rows below it keep their unused ends.
    }

    // The atlas is at its largest and full: forget every glyph and fill it again from empty.
    void Restart() {
        // The cached rectangles point at pixels about to be reused, so they must go together with
        // the shelf position. References returned earlier by Get die here.
        glyphs.clear();
        atlas->Resize(atlas->width(), atlas->height());
        shelfX = kGlyphPadding;
        shelfY = kGlyphPadding;
        shelfHeight = 0;
    }

    // The cached glyph, rendered when new. `moved` is set when the atlas grew.
    const Glyph& Get(char32_t c, int size, bool& moved) {
        size = Clamp(size);
        const std::uint64_t key = Key(c, size);
        if (auto it = glyphs.find(key); it != glyphs.end()) {
            return it->second;
        }
        Glyph g;
        // Index 0 is FreeType's missing glyph, so it stands for "not in this face" and the
        // placeholder box is never drawn.
        const FT_UInt index = FixedHas(c) ? FT_Get_Char_Index(face, c) : 0;
        if (index != 0 && Activate(size) && FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            // The face has one glyph slot, overwritten by the next load, so everything needed is
            // copied into `g` now.
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            g.has = true;
            g.info.index = c;
            g.info.size = size;
            g.info.advance = Round26_6(slot->advance.x);
            g.w = static_cast<int>(bm.width);
            g.h = static_cast<int>(bm.rows);
            // The box is relative to the pen on the baseline, y up. A bitmap_top of 10 with 12
            // rows gives maxY 10 and minY -2, two pixels below the baseline.
            g.info.minX = slot->bitmap_left;
            g.info.maxX = slot->bitmap_left + g.w;
            g.info.maxY = slot->bitmap_top;
            g.info.minY = slot->bitmap_top - g.h;
            // The copy below reads one byte per pixel, which holds only for grey bitmaps. Other
            // modes, and empty bitmaps, keep their metrics but get no place in the atlas.
            if (g.w > 0 && g.h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                bool fits = false;
                // Reserve stands left of the || so that it runs even when `moved` is already true.
                moved = Reserve(g.w, g.h, g.x, g.y, fits) || moved;
                if (fits) {
                    // Texture rows run bottom-up, the bitmap's top-down.
                    std::vector<std::uint8_t> rows(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
                    // With 12 rows, bitmap row 0 lands in row 11. The source steps by pitch, which
                    // can exceed the width, while `rows` is tightly packed.
                    for (int r = 0; r < g.h; ++r) {
                        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
                        std::copy(src, src + g.w, rows.begin() + static_cast<std::ptrdiff_t>(g.h - 1 - r) * g.w);
                    }
                    atlas->SetRawBlock(g.x, g.y, g.w, g.h, rows.data());
                    atlas->Apply(false);
                    g.placed = true;
                }
            }
        }
        // Inserted only after Reserve, whose Restart may have emptied the map; the new glyph then
        // becomes its first entry.
        return glyphs.emplace(key, g).first->second;
    }
};

Font::Font(std::string name, int fontSize) : Asset(std::move(name)), fontSize_(fontSize > 0 ? fontSize : 1) {
    // Starting values, which a table font keeps until SetLineHeight and SetAscent: size 14 gives
    // line height 16 and ascent 13. The other kinds compute theirs per request.
    lineHeight_ = Maths::RoundToInt(static_cast<float>(fontSize_) * 1.15f);
    ascent_ = Maths::RoundToInt(static_cast<float>(fontSize_) * 0.9f);
}

Font::Font(FixedTag, std::string name, int fontSize) : Font(std::move(name), fontSize) {
    kind_ = Kind::Fixed;
}

// Defined here because unique_ptr needs the complete Face type to delete it, and the header only
// declares it.
Font::~Font() = default;

// Uses `new` because the tagged constructor is private and out of reach of std::make_shared.
std::shared_ptr<Font> Font::Fixed() {
    // Made once and never changed after, so sharing it across engines is harmless.
    static const std::shared_ptr<Font> font(new Font(FixedTag{}, "FixedFont", 14));
    return font;
}

std::shared_ptr<Font> Font::BuiltIn(const std::string& name) {
    // May return the fixed font under this name too, when Default has fallen back to it.
    if (name == kDefaultName) {
        return Default();
    }
    if (name == Fixed()->name()) {
        return Fixed();
    }
    return nullptr;
}

std::string Font::DefaultFontPath() {
    const std::string exe = Application::ExecutableFolder();
    const std::string candidates[] = {
        exe + "/res/fonts/" + kDefaultFile,
        exe + "/../res/fonts/" + kDefaultFile, // test programs one folder below the build's root
        std::string("/usr/share/fonts/truetype/wqy/") + kDefaultFile,
    };
    for (const std::string& c : candidates) {
        // The error_code overloads report a missing or unreadable path through `ec` instead of
        // throwing, so the search moves on to the next candidate.
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) {
            return std::filesystem::weakly_canonical(c, ec).string();
        }
    }
    return "";
}

std::shared_ptr<Font> Font::FaceOrFixed(const std::string& path) {
    // This text is logged only when the path is empty; otherwise a failing FromFile overwrites it
    // with its own reason.
    std::string error = "no file " + std::string(kDefaultFile);
    std::shared_ptr<Font> f = path.empty() ? nullptr : FromFile(path, kDefaultName, 0, &error);
    if (!f) {
        Log::Warning("font: " + std::string(kDefaultName) + " unavailable (" + error + "); texts use the fixed font");
        return Fixed();
    }
    return f;
}

std::shared_ptr<Font> Font::Default() {
    // The atlas fills as texts ask for glyphs; glyphs never change once rendered, so sharing the
    // face across engines is harmless.
    static const std::shared_ptr<Font> font = FaceOrFixed(DefaultFontPath());
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string name, int faceIndex, std::string* error) {
    auto face = std::make_unique<Face>();
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    if (FT_Init_FreeType(&face->library) != 0) {
        // Nulled so that ~Face does not release something that was never created; the same goes
        // for the face below.
        face->library = nullptr;
        return fail("FreeType cannot start");
    }
    if (FT_New_Face(face->library, path.c_str(), faceIndex, &face->face) != 0) {
        face->face = nullptr;
        return fail("cannot read " + path);
    }
    // Sizes are chosen freely per request, which a face with only fixed bitmap sizes cannot
    // follow.
    if (!FT_IS_SCALABLE(face->face)) {
        return fail(path + " is not an outline font");
    }
    face->atlas = std::make_shared<Texture2D>(kAtlasStart, kAtlasStart, TextureFormat::Alpha8, false);
    face->atlas->setName("Font Texture");
    face->atlas->setFilterMode(FilterMode::Bilinear);
    face->atlas->setWrapMode(TextureWrapMode::Clamp);
    face->atlas->Apply(false);
    std::shared_ptr<Font> f(new Font(std::move(name), 14));
    f->kind_ = Kind::Face;
    f->face_ = std::move(face);
    return f;
}

int Font::lineHeight(int size) const {
    switch (kind_) {
    case Kind::Table:
        return lineHeight_;
    case Kind::Fixed:
        return Maths::RoundToInt(static_cast<float>(SizeOr(size)) * 1.15f);
    case Kind::Face:
        break;
    }
    // This const method can still fill the metrics cache, as unique_ptr does not pass its
    // constness on to the Face.
    return face_->Metrics(SizeOr(size)).lineHeight;
}

int Font::ascent(int size) const {
    switch (kind_) {
    case Kind::Table:
        return ascent_;
    case Kind::Fixed:
        return Maths::RoundToInt(static_cast<float>(SizeOr(size)) * 0.9f);
    case Kind::Face:
        break;
    }
    return face_->Metrics(SizeOr(size)).ascent;
}

bool Font::HasCharacter(char32_t c) const {
    switch (kind_) {
    case Kind::Table:
        return table_.count(c) != 0;
    case Kind::Fixed:
        return FixedHas(c);
    case Kind::Face:
        break;
    }
    // Only consults the character map: nothing is rendered and the atlas does not change, unlike
    // GetCharacterInfo.
    return FixedHas(c) && FT_Get_Char_Index(face_->face, c) != 0;
}

// `info` is written only on success; on false the caller's value is left as it was.
bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const {
    if (kind_ == Kind::Table) {
        auto it = table_.find(c);
        if (it == table_.end()) {
            return false;
        }
        info = it->second;
        return true;
    }
    if (kind_ == Kind::Fixed) {
        if (!FixedHas(c)) {
            return false;
        }
        const int s = SizeOr(size);
        info = CharacterInfo{};
        info.index = c;
        info.size = s;
        // At size 14 a narrow character advances 7 and a wide one 14; both boxes run from minY 13
        // - 16 = -3 to maxY 13.
        info.advance = IsWide(c) ? s : Maths::RoundToInt(static_cast<float>(s) * 0.5f);
        info.minX = 0;
        info.maxX = info.advance;
        info.maxY = ascent(s);
        info.minY = info.maxY - lineHeight(s);
        info.uvBottomLeft = Vec2(0.0f, 0.0f);
        info.uvTopRight = Vec2(1.0f, 1.0f);
        return true;
    }
    bool moved = false;
    const Face::Glyph g = face_->Get(c, SizeOr(size), moved); // a copy: listeners may restart the atlas
    if (moved) {
        auto* self = const_cast<Font*>(this);
        // Raised before the listeners run, so they already see the new generation, and the new
        // glyph is in the cache by then.
        ++self->atlasGeneration_;
        // Listeners may lay texts out again, which reads glyphs: work on a copy of the list.
        const auto listeners = RebuiltListeners();
        for (const auto& [id, listener] : listeners) {
            listener(*self);
        }
    }
    if (!g.has) {
        return false;
    }
    info = g.info;
    if (g.placed) {
        // The size is read after the listeners, which may have grown the atlas again. A glyph at x
        // = 1, 10 wide, spans 1/512 to 11/512, and 1/1024 to 11/1024 once the width doubles.
        const float w = static_cast<float>(face_->atlas->width());
        const float h = static_cast<float>(face_->atlas->height());
        info.uvBottomLeft = Vec2(static_cast<float>(g.x) / w, static_cast<float>(g.y) / h);
        info.uvTopRight = Vec2(static_cast<float>(g.x + g.w) / w, static_cast<float>(g.y + g.h) / h);
    }
    return true;
}

// Measuring is not free of effects: for a face font it may render the glyph, grow the atlas and
// call the listeners.
int Font::Advance(char32_t c, int size) const {
    CharacterInfo info;
    return GetCharacterInfo(c, info, size) ? info.advance : 0;
}

int Font::Kerning(char32_t left, char32_t right, int size) const {
    if (kind_ != Kind::Face || !FT_HAS_KERNING(face_->face)) {
        return 0;
    }
    const FT_UInt l = FT_Get_Char_Index(face_->face, left);
    const FT_UInt r = FT_Get_Char_Index(face_->face, right);
    FT_Vector delta{0, 0};
    // FT_KERNING_DEFAULT scales to the active size, so Activate has to succeed before
    // FT_Get_Kerning. A negative result pulls the pair together: -64 units give -1 pixel.
    if (l == 0 || r == 0 || !face_->Activate(SizeOr(size)) ||
        FT_Get_Kerning(face_->face, l, r, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return Round26_6(delta.x);
}

void Font::RequestCharactersInTexture(std::string_view text, int size) {
    if (kind_ != Kind::Face) {
        return;
    }
    CharacterInfo info;
    for (char32_t c : CodePoints(text)) {
        // Called for its rendering; the metrics are dropped and missing characters are skipped.
        // Each call that moves the atlas notifies the listeners on its own.
        GetCharacterInfo(c, info, size);
    }
}

std::shared_ptr<Texture> Font::texture() const {
    if (face_) {
        // Growing resizes this same texture object, so a pointer handed out earlier still refers
        // to the current atlas.
        return face_->atlas;
    }
    return material_ ? material_->mainTexture() : nullptr;
}

int Font::AddTextureRebuiltListener(std::function<void(Font&)> listener) {
    // One counter for the whole process; ids start at 1, and removing a listener does not free its
    // id for reuse.
    static int next = 0;
    RebuiltListeners()[++next] = std::move(listener);
    return next;
}

void Font::RemoveTextureRebuiltListener(int id) {
    // An unknown id is ignored. Notification walks a copy of the list, so a removal made by a
    // listener counts from the next round.
    RebuiltListeners().erase(id);
}

void Font::SetCharacter(const CharacterInfo& info) {
    // A second call for the same code point replaces the first. Only table fonts read this map.
    table_[info.index] = info;
}

bool Font::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFD) ||
           (c >= 0x30000 && c <= 0x3FFFD);
}

std::vector<char32_t> Font::CodePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int len = 0;
        char32_t cp = 0;
        // Smallest value that needs this sequence length; anything below it is an overlong form.
        // C0 80 decodes to 0, under 0x80, and is rejected.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
            min = 0x10000;
        }
        // A stray continuation byte or an invalid lead byte leaves len at 0. The length test comes
        // before any continuation byte is read, so a cut-off sequence does not read past the end.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cb = s[i + static_cast<size_t>(k)];
            if ((cb & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
                cp = (cp << 6) | (cb & 0x3F);
            }
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        } else {
            out.push_back(0xFFFD);
            // Advances one byte rather than `len`, so a valid character right after a broken lead
            // byte is still decoded. A text ending in E4 B8 gives two U+FFFD.
            ++i;
        }
    }
    return out;
}

} // namespace engine
