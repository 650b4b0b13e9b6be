// Bitmaps and icons from a module's resources (LoadBitmapW, LoadIconW), the
// system icons, and icon drawing (DrawIconEx, DrawIcon, GetIconInfo).
#include "dib.h"
#include "raster.h"

#include <map>
#include <mutex>
#include <string>

using namespace orvale::gdi;

namespace {

// Both the side of every system icon drawn below and the size that group icon entries are matched
// against. SystemIcon's coordinates are written for a 32 by 32 grid, so changing this number alone
// would leave its shapes off centre or cut off.
constexpr int kIconSize = 32;

// The returned span points at the module's own resource memory and copies nothing, so it must not
// be used after the module is unloaded. A missing resource and one that cannot be loaded both give
// nullopt, and callers test only for that.
std::optional<std::span<const BYTE>> ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
    HRSRC info = FindResourceW(module, name, type);
    if (info == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes == nullptr) return std::nullopt;
    return std::span<const BYTE>(static_cast<const BYTE*>(bytes), SizeofResource(module, info));
}

// Copies the decoded pixels into a new 32-bit bitmap and returns a handle that the caller owns.
// The top byte of each pixel is masked off, since a plain bitmap keeps colour only; icons go
// through IconFromImage instead, which keeps alpha.
HBITMAP BitmapFromImage(const DecodedImage& image) {
    std::shared_ptr<Bitmap> bitmap;
    HBITMAP h = NewBitmap(image.width, image.height, 32, false, false, &bitmap);
    if (h == nullptr) return nullptr;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            bitmap->Put(x, y, image.argb[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF);
    return h;
}

// Takes the image by value so its pixel array can be moved into the icon rather than copied. The
// shared flag is what DestroyIcon later reads to decide whether the object may be removed.
HICON IconFromImage(DecodedImage image, bool shared) {
    auto icon = std::make_shared<Icon>();
    icon->width = image.width;
    icon->height = image.height;
    icon->argb = std::move(image.argb);
    icon->shared = shared;
    return static_cast<HICON>(AddObject(icon));
}

// The image of a group icon entry nearest the standard icon size, the
// deepest colour first among equals.
std::optional<DecodedImage> LoadGroupIcon(HINSTANCE module, std::span<const BYTE> group) {
    // A group starts with a 6-byte header of three little-endian words: reserved, type and entry
    // count. Type 1 marks icons, so a cursor group (type 2) is refused here.
    if (group.size() < 6 || group[2] != 1 || group[3] != 0) return std::nullopt;
    const int count = group[4] | (group[5] << 8);
    // Each entry takes 14 bytes, so two entries need 6 + 28 = 34 bytes. Checking the whole table
    // once lets the loop index entries without further bounds tests.
    if (group.size() < 6 + 14ull * count) return std::nullopt;
    int best = -1, bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE* e = group.data() + 6 + 14 * i;
        // The width is held in a single byte, so 256 is stored as 0.
        const int w = e[0] == 0 ? 256 : e[0];
        const int bits = e[6] | (e[7] << 8);
        // One pixel of width difference costs 1000, more than the usual depths of up to 32 bits
        // can make up. A 48-pixel entry at 32 bits scores -16000 + 32 = -15968 and loses to a
        // 32-pixel entry at 8 bits, which scores 8. Only the width is compared.
        const int score = -std::abs(w - kIconSize) * 1000 + bits;
        // Scores can be negative, so the first entry is accepted through best < 0 and not by its
        // score. The strict comparison keeps the earlier of two equal entries.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best < 0) return std::nullopt;
    const BYTE* e = group.data() + 6 + 14 * best;
    // The last word of an entry in a resource group is the id of a separate RT_ICON resource, not
    // a file offset as in an .ico file. The pixels therefore need a second lookup in the same
    // module.
    const WORD id = static_cast<WORD>(e[12] | (e[13] << 8));
    auto bytes = ResourceBytes(module, MAKEINTRESOURCEW(id), RT_ICON);
    if (!bytes) return std::nullopt;
    // An RT_ICON resource holds either a whole PNG file, known by its leading signature bytes, or
    // a DIB without a file header. The height in such a DIB counts the colour rows and the AND
    // mask rows together, so a 32-pixel icon states 64.
    if (bytes->size() >= 8 && (*bytes)[0] == 0x89 && (*bytes)[1] == 'P') return DecodePng(*bytes);
    return DecodeDib(*bytes, 2);
}

// The system icons, drawn once: a window, a stop sign, a question, a
// warning triangle and an information sign.
DecodedImage SystemIcon(int id) {
    DecodedImage image;
    image.width = image.height = kIconSize;
    // Every pixel starts fully transparent, and whatever the shapes below do not touch stays that
    // way.
    image.argb.assign(kIconSize * kIconSize, 0);
    // All shapes draw through this helper, which drops points outside the image and sets alpha to
    // 255, so callers pass plain RGB values.
    auto put = [&](int x, int y, std::uint32_t rgb) {
        if (x >= 0 && y >= 0 && x < kIconSize && y < kIconSize) image.argb[y * kIconSize + x] = 0xFF000000u | rgb;
    };
    // Distances are taken from pixel centres to (16, 16) and compared as squares, which avoids a
    // root. Pixel (2, 16) gives 182.5, below 196, and gets the fill; pixel (1, 16) gives 210.5,
    // between 196 and 225, and falls in the black rim.
    auto disc = [&](std::uint32_t fill) {
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) {
                const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                const double d = dx * dx + dy * dy;
                if (d <= 15.0 * 15.0) put(x, y, d >= 14.0 * 14.0 ? 0x000000 : fill);
            }
    };
    // The right and bottom edges are exclusive, so block(15, 10, 17, 22) covers 2 columns and 12
    // rows. Later blocks overwrite earlier ones.
    auto block = [&](int x0, int y0, int x1, int y1, std::uint32_t rgb) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, rgb);
    };
    switch (id) {
        case 32513:  // hand / error: a red disc with a white cross
            disc(0xFF0000);
            // Each step stamps a 2 by 2 square on both diagonals. At i = 9 the rising arm covers
            // columns 9 and 10 in rows 21 and 22, and by i = 22 it has climbed to rows 8 and 9.
            for (int i = 9; i < 23; ++i) {
                block(i, i, i + 2, i + 2, 0xFFFFFF);
                block(i, 31 - i - 1, i + 2, 31 - i + 1, 0xFFFFFF);
            }
            break;
        case 32514:  // question: a white disc with a blue question mark
            disc(0xFFFFFF);
            block(11, 7, 21, 10, 0x0000FF);
            block(18, 9, 21, 16, 0x0000FF);
            block(14, 14, 19, 17, 0x0000FF);
            block(14, 16, 17, 20, 0x0000FF);
            block(14, 22, 17, 25, 0x0000FF);
            break;
        case 32515:  // exclamation / warning: a yellow triangle with a mark
            for (int y = 2; y < 30; ++y) {
                // The triangle widens by one pixel on each side every two rows: row 2 has half = 1
                // and covers columns 15 and 16, while row 28 has half = 14 and covers 2 to 29. The
                // end columns and row 29 form the black border.
                const int half = (y - 2) / 2 + 1;
                for (int x = 16 - half; x < 16 + half; ++x)
                    put(x, y, (x == 16 - half || x == 16 + half - 1 || y == 29) ? 0x000000 : 0xFFFF00);
            }
            block(15, 10, 17, 22, 0x000000);
            block(15, 24, 17, 27, 0x000000);
            break;
        case 32516:  // asterisk / information: a white disc with a blue "i"
            disc(0xFFFFFF);
            block(14, 7, 18, 11, 0x0000FF);
            block(14, 13, 18, 25, 0x0000FF);
            block(12, 23, 20, 25, 0x0000FF);
            break;
        default:  // application and logo: a small window
            // Order matters here: the black block becomes a one-pixel frame once the white block
            // covers its inside, and the title bar is then laid over the top four white rows.
            block(2, 4, 30, 28, 0x000000);
            block(3, 5, 29, 27, 0xFFFFFF);
            block(3, 5, 29, 9, 0x0A246A);
            break;
    }
    return image;
}

}  // namespace

extern "C" {

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    if (lpBitmapName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bytes = ResourceBytes(hInstance, lpBitmapName, RT_BITMAP);
    if (!bytes) return nullptr;  // FindResourceW has set the reason
    auto image = DecodeDib(*bytes);
    if (!image) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return BitmapFromImage(*image);
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (lpIconName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Loaded icons are shared: the same module and name give the same icon.
    static std::mutex mutex;
    static std::map<std::pair<HINSTANCE, std::u16string>, HICON> loaded;
    std::u16string key;
    // An integer id is not a readable string pointer, so it is turned into text before being used
    // as a key: id 101 becomes "#101". Real names are copied into the key, so the map does not
    // depend on the caller's buffer.
    if (IS_INTRESOURCE(lpIconName)) {
        for (char digit : "#" + std::to_string(reinterpret_cast<ULONG_PTR>(lpIconName))) key += static_cast<char16_t>(digit);
    } else {
        key = lpIconName;
    }
    // Held until the function returns, so the search and the insert act as one step and two
    // threads asking for the same icon cannot both create it.
    std::lock_guard lock(mutex);
    auto it = loaded.find({hInstance, key});
    if (it != loaded.end()) return it->second;
    std::optional<DecodedImage> image;
    if (hInstance == nullptr) {
        // A string name without a module becomes id 0, which the range test below rejects along
        // with unknown numbers.
        const auto id = IS_INTRESOURCE(lpIconName) ? reinterpret_cast<ULONG_PTR>(lpIconName) : 0;
        if (id < 32512 || id > 32517) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        image = SystemIcon(static_cast<int>(id));
    } else {
        auto group = ResourceBytes(hInstance, lpIconName, RT_GROUP_ICON);
        if (!group) return nullptr;
        // Errors up to this point return before the map is written, so a failed lookup or decode
        // is not remembered and a later call tries again.
        image = LoadGroupIcon(hInstance, *group);
        if (!image) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    }
    // Marked shared because the map hands this handle to every later caller with the same key;
    // DestroyIcon must not remove it under them.
    HICON icon = IconFromImage(std::move(*image), true);
    loaded[{hInstance, key}] = icon;
    return icon;
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
    auto icon = FindIcon(hIcon);
    if (!icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Destroying a shared icon reports success but leaves it in place, since LoadIconW still holds
    // the handle in its map.
    if (!icon->shared) RemoveObject(hIcon);
    return TRUE;
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
    auto icon = FindIcon(hIcon);
    if (!icon || piconinfo == nullptr) {
        // When both arguments are bad, the handle error is the one reported.
        SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The two bitmaps are new objects, separate from the icon, and the caller must delete both. If
    // the second cannot be made, the first is deleted here so that a failed call leaves nothing
    // behind.
    std::shared_ptr<Bitmap> color, mask;
    HBITMAP hColor = NewBitmap(icon->width, icon->height, 32, false, false, &color);
    HBITMAP hMask = hColor ? NewBitmap(icon->width, icon->height, 32, false, false, &mask) : nullptr;
    if (hMask == nullptr) {
        if (hColor) DeleteObject(hColor);
        return FALSE;
    }
    // The mask is white where the icon is transparent, as an AND mask is.
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x) {
            const std::uint32_t p = icon->argb[static_cast<std::size_t>(y) * icon->width + x];
            color->Put(x, y, p & 0xFFFFFF);
            // Alpha has 256 levels but the mask only two, so it is cut at the middle: 127 counts
            // as transparent and 128 as opaque.
            mask->Put(x, y, (p >> 24) < 128 ? 0xFFFFFF : 0x000000);
        }
    *piconinfo = ICONINFO{TRUE, static_cast<DWORD>(icon->width / 2), static_cast<DWORD>(icon->height / 2), hMask, hColor};
    return TRUE;
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;  // icons here have one frame
    auto icon = FindIcon(hIcon);
    if (!icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    // A zero size means 32 with DI_DEFAULTSIZE and otherwise the icon's own size. Width and height
    // are settled separately, so one may be given and the other left at zero.
    if (cxWidth == 0) cxWidth = (diFlags & DI_DEFAULTSIZE) ? kIconSize : icon->width;
    if (cyWidth == 0) cyWidth = (diFlags & DI_DEFAULTSIZE) ? kIconSize : icon->height;
    // DI_NORMAL is DI_MASK and DI_IMAGE together. With neither bit given, the icon is drawn
    // normally rather than not at all.
    if ((diFlags & DI_NORMAL) == 0) diFlags |= DI_NORMAL;
    const RECT target{xLeft + canvas->dx, yTop + canvas->dy, xLeft + canvas->dx + cxWidth, yTop + canvas->dy + cyWidth};
    // The background is painted straight onto the canvas before the icon, so it shows through
    // transparent pixels. A handle that is not a brush is ignored and the icon is still drawn.
    if (hbrFlickerFreeDraw != nullptr) {
        auto brush = FindBrush(hbrFlickerFreeDraw);
        if (brush) FillWithBrush(*canvas, target, *brush);
    }
    for (const RECT& clip : canvas->clip) {
        const RECT r = Intersect(clip, target);
        for (int y = r.top; y < r.bottom; ++y) {
            // Picks the nearest source row with no smoothing. Drawing a 32-row icon 16 rows high
            // maps row 5 to 10 and the last row, 15, to 30. Offsets count from the target and not
            // from the clip, so a partly hidden icon keeps its alignment, and the 64-bit product
            // cannot overflow.
            const int sy = static_cast<int>((static_cast<long long>(y - target.top) * icon->height) / cyWidth);
            for (int x = r.left; x < r.right; ++x) {
                const int sx = static_cast<int>((static_cast<long long>(x - target.left) * icon->width) / cxWidth);
                const std::uint32_t p = icon->argb[static_cast<std::size_t>(sy) * icon->width + sx];
                const int alpha = static_cast<int>(p >> 24);
                if ((diFlags & DI_NORMAL) == DI_NORMAL) {
                    BlendPixel(*canvas->bitmap, x, y, p & 0xFFFFFF, alpha);
                } else if (diFlags & DI_IMAGE) {
                    // The image alone ignores alpha, so transparent pixels are also written, with
                    // whatever colour they hold.
                    canvas->bitmap->Put(x, y, p & 0xFFFFFF);
                } else {  // DI_MASK: the AND mask alone blackens the opaque pixels
                    if (alpha >= 128) canvas->bitmap->Put(x, y, 0);
                }
            }
        }
    }
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    // Zero sizes with DI_DEFAULTSIZE make this always draw at 32 by 32, whatever size the icon
    // has.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

}  // extern "C"
