#include "macho_unwind_info.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr uint32_t kRegularPage = 2;
constexpr uint32_t kCompressedPage = 3;

class Section {
public:
    Section(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool u32(size_t at, uint32_t *v) const { return get(at, v, 4); }
    bool u16(size_t at, uint16_t *v) const { return get(at, v, 2); }

private:
    bool get(size_t at, void *v, size_t n) const {
        if (at > size_ || size_ - at < n) return false;
        memcpy(v, data_ + at, n);
        return true;
    }
    const uint8_t *data_;
    size_t size_;
};

std::string hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "0x%x", v);
    return text;
}

}  // namespace

bool findCompactUnwind(const uint8_t *data, size_t size, uint32_t offset, CompactUnwindEntry *entry,
                       std::string *error) {
    const Section s(data, size);
    uint32_t version, commonAt, commonCount, indexAt, indexCount;
    if (!data || !s.u32(0, &version) || !s.u32(4, &commonAt) || !s.u32(8, &commonCount) || !s.u32(20, &indexAt) ||
        !s.u32(24, &indexCount))
        return *error = "no __unwind_info section, or one too short for its header", false;
    if (version != 1) return *error = "__unwind_info version " + std::to_string(version) + " is not 1", false;
    // The last first-level entry only marks the end of the last function.
    uint32_t first = 0, end = 0;
    if (indexCount < 2 || !s.u32(indexAt, &first) || !s.u32(indexAt + 12 * (size_t)(indexCount - 1), &end))
        return *error = "__unwind_info has no index", false;
    if (offset < first || offset >= end)
        return *error = "no unwind entry covers offset " + hex(offset) + " of the bundle", false;
    uint32_t i = 0, next;
    while (i + 2 < indexCount && s.u32(indexAt + 12 * (size_t)(i + 1), &next) && next <= offset) ++i;
    uint32_t base, pageAt, kind;
    if (!s.u32(indexAt + 12 * (size_t)i, &base) || !s.u32(indexAt + 12 * (size_t)i + 4, &pageAt) ||
        !s.u32(pageAt, &kind))
        return *error = "__unwind_info index entry " + std::to_string(i) + " is cut short", false;
    uint16_t entriesAt, count;
    if (!s.u16(pageAt + 4, &entriesAt) || !s.u16(pageAt + 6, &count) || count == 0)
        return *error = "__unwind_info page at " + hex(pageAt) + " is cut short", false;
    bool found = false;
    if (kind == kRegularPage) {
        for (uint16_t k = 0; k < count; ++k) {
            uint32_t function, encoding;
            if (!s.u32(pageAt + entriesAt + 8 * (size_t)k, &function) ||
                !s.u32(pageAt + entriesAt + 8 * (size_t)k + 4, &encoding))
                return *error = "__unwind_info regular page is cut short", false;
            if (function > offset) break;
            *entry = {function, encoding}, found = true;
        }
    } else if (kind == kCompressedPage) {
        uint16_t pageEncodingsAt, pageEncodings;
        if (!s.u16(pageAt + 8, &pageEncodingsAt) || !s.u16(pageAt + 10, &pageEncodings))
            return *error = "__unwind_info compressed page is cut short", false;
        for (uint16_t k = 0; k < count; ++k) {
            uint32_t packed;
            if (!s.u32(pageAt + entriesAt + 4 * (size_t)k, &packed))
                return *error = "__unwind_info compressed page is cut short", false;
            const uint32_t function = base + (packed & 0xffffff), index = packed >> 24;
            if (function > offset) break;
            uint32_t encoding;
            const bool ok = index < commonCount ? s.u32(commonAt + 4 * (size_t)index, &encoding)
                                                : index - commonCount < pageEncodings &&
                                                      s.u32(pageAt + pageEncodingsAt + 4 * (size_t)(index - commonCount),
                                                            &encoding);
            if (!ok) return *error = "__unwind_info encoding " + std::to_string(index) + " does not exist", false;
            *entry = {function, encoding}, found = true;
        }
    } else {
        return *error = "__unwind_info page kind " + std::to_string(kind) + " is unknown", false;
    }
    if (!found) return *error = "no unwind entry covers offset " + hex(offset) + " of the bundle", false;
    return true;
}
