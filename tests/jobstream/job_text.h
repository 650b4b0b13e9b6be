// Job bytes written by hand for the decoder tests: the frame, the page
// header of the record defaults, raster rows and the trailer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvale::jobstream {

using Bytes = std::vector<std::uint8_t>;

// ESC needs a literal of its own: with an E right behind it, the hex escape would take that letter
// as another digit.
inline std::string E(const std::string& s) { return "\x1b" + s; }

// extra lands after the defaults and before the page size; compression "2" gives rows of bits, "7"
// rows of levels.
inline std::string Header(const std::string& extra = "", const std::string& compression = "2") {
    return "@PJL ENTER LANGUAGE=PCL \r\n" + E("*v1280A") + E("&yQRN4L7F2X9K0M5T3S") + E("&y20261217154833D") +
           E("&y0C") + E("&y0Z") + E("&l0U") + E("&l0Z") + E("&u600D") + E("*p0X") + E("*p0Y") + E("*t600R") +
           E("*r0F") + E("*s1T") + E("&z0C") + E("&y50P") + E("&z50S") + E("&y25R") + E("&y0A") + extra +
           E("*r6600T") + E("*r5100S") + E("*b" + compression + "M");
}

// The W value is taken from packed, so it always matches the data; packing is left to the caller,
// and a negative count means right to left.
inline std::string Row(int row, int x, int count, const std::string& packed) {
    return E("*p" + std::to_string(row) + "Y") + E("*p" + std::to_string(x) + "X") +
           E("*b" + std::to_string(count) + "A") + E("*b" + std::to_string(packed.size()) + "W") + packed;
}

inline std::string Trailer() { return E("%1BPU") + E("E") + E("%-12345X") + "@PJL EOJ \r\n"; }
inline std::string Filler() { return std::string(4091, ' ') + "fiber"; }
inline std::string Start(const std::string& name) { return E("%-12345X") + "@PJL JOB NAME=" + name + "\r\n" + E("E"); }

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 0x80 is a PackBits no-op; six of them fill a two-byte packet up to 8.
inline const std::string kPad6(6, '\x80');

}  // namespace orvale::jobstream
