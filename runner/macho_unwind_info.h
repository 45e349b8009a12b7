// Finds the compact unwind entry of a function in a bundle's
// __TEXT,__unwind_info section: a first-level index of functions pointing
// to second-level pages, regular or compressed. The format is the same on
// every architecture; what an encoding means is each architecture's own.
#ifndef BOXLERP_MACHO_UNWIND_INFO_H
#define BOXLERP_MACHO_UNWIND_INFO_H

#include <stddef.h>
#include <stdint.h>

#include <string>

struct CompactUnwindEntry {
    uint32_t functionOffset = 0;  // start of the function, from the Mach header
    uint32_t encoding = 0;
};

// The entry covering offset (from the Mach header); false, with a message,
// when the section is malformed or no function covers it.
bool findCompactUnwind(const uint8_t *section, size_t size, uint32_t offset, CompactUnwindEntry *entry,
                       std::string *error);

#endif
