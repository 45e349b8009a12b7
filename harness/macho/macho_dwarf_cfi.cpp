// DWARF call frame information from __eh_frame, written down from the
// format's public description: CIEs and FDEs, pointer encodings, and the
// call frame instructions a compiler writes for ordinary code. A CFA or a
// register given by a DWARF expression, an unknown instruction or an
// encoding not seen in Mach-O files stops the unwind with a message.

#include <vector>

#include "macho_reader.h"
#include "macho_unwind_frame.h"

namespace macho_unwind {
namespace {

using macho::Reader;

struct Cie {
    uint64_t codeAlign = 1;
    int64_t dataAlign = 1;
    uint64_t returnRegister = 0;
    uint8_t pointerEncoding = 0;  // absptr when the augmentation names none
    bool hasAugmentationData = false;
    const uint8_t *instructions = nullptr, *end = nullptr;
};

struct Fde {
    uintptr_t begin = 0, end = 0;  // code addresses covered
    const uint8_t *instructions = nullptr, *stop = nullptr;
    Cie cie;
};

struct Rule {
    enum Kind : uint8_t {
        kSame,
        kUndefined,
        kOffset,
        kValOffset,
        kRegister
    } kind = kSame;
    int64_t value = 0;  // the offset from the CFA, or the register
};

struct Row {
    int cfaRegister = -1;
    int64_t cfaOffset = 0;
    Rule rules[kRegisterCount];
};

uint64_t fixed(Reader &r, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= (uint64_t)r.byte() << (8 * i);
    return v;
}

int64_t signedFixed(Reader &r, int bytes) {
    const uint64_t v = fixed(r, bytes);
    const int shift = 64 - 8 * bytes;
    return shift ? (int64_t)(v << shift) >> shift : (int64_t)v;
}

// A pointer of the given encoding at the reader's position, which is at
// address fieldAt in memory. Only absolute and pc-relative values occur in
// the __eh_frame of a Mac bundle.
bool readPointer(Reader &r, uint8_t encoding, uintptr_t fieldAt, bool applyBase, uintptr_t *value, std::string *error) {
    uint64_t v;
    switch (encoding & 0x0f) {
    case 0x00: v = fixed(r, sizeof(uintptr_t)); break;
    case 0x01: v = r.uleb(); break;
    case 0x02: v = fixed(r, 2); break;
    case 0x03: v = fixed(r, 4); break;
    case 0x04: v = fixed(r, 8); break;
    case 0x09: v = (uint64_t)r.sleb(); break;
    case 0x0a: v = (uint64_t)signedFixed(r, 2); break;
    case 0x0b: v = (uint64_t)signedFixed(r, 4); break;
    case 0x0c: v = (uint64_t)signedFixed(r, 8); break;
    default: *error = "pointer encoding " + hex(encoding) + " in __eh_frame is not supported"; return false;
    }
    if (applyBase) {
        switch (encoding & 0x70) {
        case 0x00: break;
        case 0x10: v += fieldAt; break;
        default: *error = "pointer encoding " + hex(encoding) + " in __eh_frame is not supported"; return false;
        }
        if (encoding & 0x80) {
            *error = "indirect pointer in __eh_frame is not supported";
            return false;
        }
    }
    *value = (uintptr_t)v;
    return r.ok() || (*error = "__eh_frame entry is cut short", false);
}

// The length and bounds of the entry at offset; 0 for the terminator.
bool entryBounds(const MachoUnwindImage &image, size_t offset, size_t *length, std::string *error) {
    if (offset + 4 > image.ehFrameSize) return (*error = "__eh_frame entry outside the section"), false;
    const uint32_t n = macho::readAt<uint32_t>(image.ehFrame, offset);
    if (n == 0xffffffffu) return (*error = "64-bit DWARF entries in __eh_frame are not supported"), false;
    if (n != 0 && (n < 4 || n > image.ehFrameSize - offset - 4))
        return (*error = "__eh_frame entry at " + hex(offset) + " runs past the section"), false;
    *length = n;
    return true;
}

bool parseCie(const MachoUnwindImage &image, size_t offset, Cie *cie, std::string *error) {
    size_t length;
    if (!entryBounds(image, offset, &length, error)) return false;
    const uint8_t *begin = image.ehFrame + offset + 4, *end = begin + length;
    Reader r(begin, end);
    if (length == 0 || fixed(r, 4) != 0) return (*error = "an FDE names a CIE that is not one"), false;
    const uint8_t version = r.byte();
    if (version != 1 && version != 3) return (*error = "CIE version " + std::to_string(version) + " is not supported"), false;
    const std::string augmentation = r.cstring();
    cie->codeAlign = r.uleb();
    cie->dataAlign = r.sleb();
    cie->returnRegister = version == 1 ? r.byte() : r.uleb();
    if (!augmentation.empty()) {
        if (augmentation[0] != 'z') return (*error = "CIE augmentation \"" + augmentation + "\" is not supported"), false;
        cie->hasAugmentationData = true;
        const uint64_t dataLength = r.uleb();
        const size_t dataEnd = r.offset() + (size_t)dataLength;
        for (size_t i = 1; i < augmentation.size() && r.ok(); ++i) {
            const char c = augmentation[i];
            uintptr_t ignored;
            if (c == 'R') cie->pointerEncoding = r.byte();
            else if (c == 'L') r.byte();
            else if (c == 'P') {
                const uint8_t encoding = r.byte();
                if (!readPointer(r, encoding, 0, false, &ignored, error)) return false;
            } else if (c == 'S') {
                // A signal frame: its pc is not a return address. Not made
                // by a compiler for ordinary functions.
                return (*error = "signal frame CIEs are not supported"), false;
            } else {
                return (*error = "CIE augmentation \"" + augmentation + "\" is not supported"), false;
            }
        }
        r.seek(dataEnd);
    }
    if (!r.ok()) return (*error = "CIE at " + hex(offset) + " is cut short"), false;
    cie->instructions = begin + r.offset();
    cie->end = end;
    return true;
}

// The FDE at offset; *isFde is false for a CIE, *length 0 for the end.
bool parseFde(const MachoUnwindImage &image, size_t offset, Fde *fde, bool *isFde, size_t *length, std::string *error) {
    *isFde = false;
    if (!entryBounds(image, offset, length, error)) return false;
    if (*length == 0) return true;
    const uint8_t *begin = image.ehFrame + offset + 4, *end = begin + *length;
    Reader r(begin, end);
    const uint32_t ciePointer = (uint32_t)fixed(r, 4);
    if (ciePointer == 0) return true;
    *isFde = true;
    if (ciePointer > offset + 4) return (*error = "FDE at " + hex(offset) + " names a CIE before the section"), false;
    if (!parseCie(image, offset + 4 - ciePointer, &fde->cie, error)) return false;
    const uint8_t encoding = fde->cie.pointerEncoding;
    uintptr_t range;
    if (!readPointer(r, encoding, (uintptr_t)(begin + r.offset()), true, &fde->begin, error) ||
        !readPointer(r, encoding & 0x0f, 0, false, &range, error))
        return false;
    fde->end = fde->begin + range;
    if (fde->cie.hasAugmentationData) r.seek(r.offset() + (size_t)r.uleb());  // the LSDA pointer, if any
    if (!r.ok()) return (*error = "FDE at " + hex(offset) + " is cut short"), false;
    fde->instructions = begin + r.offset();
    fde->stop = end;
    return true;
}

class Program {
public:
    Program(const Fde &fde, uintptr_t target) : fde_(fde), target_(target) {}

    // The row in force at the target: the CIE's initial instructions, then
    // the FDE's up to the last location at or below the target.
    bool run(Row *row, std::string *error) {
        if (!execute(fde_.cie.instructions, fde_.cie.end, row, false, error)) return false;
        initial_ = *row;
        return execute(fde_.instructions, fde_.stop, row, true, error);
    }

private:
    static Rule *rule(Row *row, uint64_t reg) { return reg < (uint64_t)kRegisterCount ? &row->rules[reg] : nullptr; }
    static void setRule(Row *row, uint64_t reg, Rule::Kind kind, int64_t value) {
        if (Rule *r = rule(row, reg)) r->kind = kind, r->value = value;  // others (vector registers) matter not
    }

    bool execute(const uint8_t *p, const uint8_t *end, Row *row, bool located, std::string *error) {
        Reader r(p, end);
        uintptr_t location = fde_.begin;
        std::vector<Row> remembered;
        const int64_t dataAlign = fde_.cie.dataAlign;
        auto advance = [&](uint64_t delta) {
            location += (uintptr_t)(delta * fde_.cie.codeAlign);
            return location <= target_;
        };
        while (!r.atEnd()) {
            const uint8_t op = r.byte();
            const uint8_t low = op & 0x3f;
            bool more = true;
            uint64_t reg = 0;
            switch (op & 0xc0) {
            case 0x40: more = advance(low); break;
            case 0x80: setRule(row, low, Rule::kOffset, (int64_t)r.uleb() * dataAlign); break;
            case 0xc0:
                if (Rule *x = rule(row, low)) *x = initial_.rules[low];
                break;
            default:
                switch (op) {
                case 0x00: break;  // nop
                case 0x01: {       // set_loc
                    uintptr_t to;
                    if (!readPointer(r, fde_.cie.pointerEncoding, (uintptr_t)(p + r.offset()), true, &to, error)) return false;
                    location = to;
                    more = location <= target_;
                    break;
                }
                case 0x02: more = advance(fixed(r, 1)); break;
                case 0x03: more = advance(fixed(r, 2)); break;
                case 0x04: more = advance(fixed(r, 4)); break;
                case 0x05:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kOffset, (int64_t)r.uleb() * dataAlign);
                    break;
                case 0x06:
                    reg = r.uleb();
                    if (Rule *x = rule(row, reg)) *x = initial_.rules[reg];
                    break;
                case 0x07: setRule(row, r.uleb(), Rule::kUndefined, 0); break;
                case 0x08: setRule(row, r.uleb(), Rule::kSame, 0); break;
                case 0x09:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kRegister, (int64_t)r.uleb());
                    break;
                case 0x0a: remembered.push_back(*row); break;
                case 0x0b:
                    if (remembered.empty()) return (*error = "DW_CFA_restore_state with no remembered state"), false;
                    *row = remembered.back();
                    remembered.pop_back();
                    break;
                case 0x0c: row->cfaRegister = (int)r.uleb(), row->cfaOffset = (int64_t)r.uleb(); break;
                case 0x0d: row->cfaRegister = (int)r.uleb(); break;
                case 0x0e: row->cfaOffset = (int64_t)r.uleb(); break;
                case 0x11:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kOffset, r.sleb() * dataAlign);
                    break;
                case 0x12: row->cfaRegister = (int)r.uleb(), row->cfaOffset = r.sleb() * dataAlign; break;
                case 0x13: row->cfaOffset = r.sleb() * dataAlign; break;
                case 0x14:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kValOffset, (int64_t)r.uleb() * dataAlign);
                    break;
                case 0x15:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kValOffset, r.sleb() * dataAlign);
                    break;
                case 0x2e: r.uleb(); break;  // GNU_args_size: nothing to restore from it
                case 0x2f:
                    reg = r.uleb();
                    setRule(row, reg, Rule::kOffset, -(int64_t)r.uleb() * dataAlign);
                    break;
                case 0x10:
                case 0x16: {
                    // A register given by an expression: fine for registers
                    // the unwind does not restore, an error for the others.
                    reg = r.uleb();
                    r.seek(r.offset() + (size_t)r.uleb());
                    if (rule(row, reg)) return (*error = "register " + std::to_string(reg) + " is given by a DWARF expression, which is not supported"), false;
                    break;
                }
                case 0x0f: return (*error = "a CFA given by a DWARF expression is not supported"), false;
                default: return (*error = "call frame instruction " + hex(op) + " is not supported"), false;
                }
            }
            if (!r.ok()) return (*error = "call frame instructions are cut short"), false;
            if (!more) break;
            if (!located && location != fde_.begin) return (*error = "a CIE's instructions advance the location"), false;
        }
        return true;
    }

    const Fde &fde_;
    uintptr_t target_;
    Row initial_;
};

bool findFde(const MachoUnwindImage &image, long fdeOffset, uintptr_t address, Fde *fde, bool *found,
             std::string *error) {
    *found = false;
    size_t offset = fdeOffset >= 0 ? (size_t)fdeOffset : 0;
    for (;;) {
        bool isFde;
        size_t length;
        if (!parseFde(image, offset, fde, &isFde, &length, error)) return false;
        if (fdeOffset >= 0) {
            if (!isFde) return (*error = "the compact encoding names " + hex(offset) + " in __eh_frame, which is no FDE"), false;
            if (address < fde->begin || address >= fde->end)
                return (*error = "the FDE the compact encoding names does not cover the address"), false;
            return *found = true;
        }
        if (length == 0) return true;
        if (isFde && address >= fde->begin && address < fde->end) return *found = true;
        offset += 4 + length;
        if (offset >= image.ehFrameSize) return true;
    }
}

}  // namespace

bool stepDwarf(const MachoUnwindImage &image, long fdeOffset, uintptr_t address, const Memory &memory,
               const Frame &frame, Frame *caller, bool *found, std::string *error) {
    Fde fde;
    if (!findFde(image, fdeOffset, address, &fde, found, error)) return false;
    if (!*found) return true;
    if (fde.cie.returnRegister != (uint64_t)kReturnAddress)
        return (*error = "CIE return address register " + std::to_string(fde.cie.returnRegister) + " is not this platform's"), false;
    Row row;
    Program program(fde, address);
    if (!program.run(&row, error)) return false;

    if (row.cfaRegister < 0 || row.cfaRegister >= kRegisterCount || !frame.known[row.cfaRegister])
        return (*error = "the CFA is computed from register " + std::to_string(row.cfaRegister) +
                         ", whose value is not known here"),
               false;
    const uintptr_t cfa = frame.reg[row.cfaRegister] + (uintptr_t)row.cfaOffset;
    *caller = frame;
    for (int reg = 0; reg < kRegisterCount; ++reg) {
        const Rule &rule = row.rules[reg];
        uintptr_t value;
        switch (rule.kind) {
        case Rule::kSame: break;
        case Rule::kUndefined: caller->known[reg] = false; break;
        case Rule::kOffset:
            if (!memory.readStack(cfa + (uintptr_t)rule.value, &value, error)) return false;
            caller->set(reg, value);
            break;
        case Rule::kValOffset: caller->set(reg, cfa + (uintptr_t)rule.value); break;
        case Rule::kRegister:
            if (rule.value < 0 || rule.value >= kRegisterCount || !frame.known[rule.value])
                return (*error = "register " + std::to_string(reg) + " is kept in one whose value is not known here"), false;
            caller->set(reg, frame.reg[rule.value]);
            break;
        }
    }
    const Rule &ra = row.rules[kReturnAddress];
    if (ra.kind == Rule::kSame || ra.kind == Rule::kUndefined || !caller->known[kReturnAddress])
        return (*error = "the FDE gives no rule for the return address"), false;
    caller->pc = caller->reg[kReturnAddress];
    caller->known[kReturnAddress] = false;
    caller->set(kStackPointer, cfa);
    return true;
}

}  // namespace macho_unwind
