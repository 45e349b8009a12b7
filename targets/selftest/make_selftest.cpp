// boxlerp-make-selftest TEMPLATE VERSION NEAREST OUT.m CASEFILE...
//
// Writes boxlerp_selftest.m, the self-test users run on their own MATLAB or
// Octave: the M code of TEMPLATE with @VERSION@ replaced by VERSION,
// @NEAREST_LIST@ and @NEAREST_TEXT@ by the mexexts of the nearest size rule
// (NEAREST, separated by commas, from platforms.mk) as M code and as words,
// and its "%@CASES@" line replaced by a
// table of the committed cases and their expected outputs, every value as
// the hex of its bit pattern. The cases are read by the parser every runner
// uses; each file's expected outputs come from X.expected, or from
// X.ceiling.expected and X.nearest.expected where the size rule matters.
//
// A case goes in when a user's host can pose it and it is small: every
// input has values (or none at all: an empty array of any dimensions),
// sparse storage only on a 2-D double or logical array, complex values
// only of double or single, and at most kMaxRuns runs of equal values per
// input or output. Cases of a folder such as sizes64/ are marked to run
// only where the host's own sizes are 64-bit.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gateway/messages.h"
#include "harness/runner/case_class_names.h"
#include "harness/runner/case_file.h"

BOXLERP_CASE_CLASSES_WITHOUT_TEST_HOST

namespace {

const size_t kMaxRuns = 1024;

// One case's expected answer: a result or a message.
struct Expected {
    bool isError = false;
    std::string message;
    std::string dims;             // "4x2"
    std::vector<uint64_t> bits;   // column-major
    bool operator==(const Expected &o) const {
        return isError == o.isError && message == o.message && dims == o.dims && bits == o.bits;
    }
};

bool fail(const std::string &what) {
    fprintf(stderr, "boxlerp-make-selftest: %s\n", what.c_str());
    return false;
}

std::string trimmed(const std::string &line) {
    std::string s = line.substr(0, line.find('#'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// True for a text of the module's one list of messages (gateway/messages.h,
// every message of every build): the self-test expects no other.
bool isModuleMessage(const std::string &text) {
    static const char *const kMessages[] = {
#include "module_messages.inc"
    };
    for (const char *m : kMessages)
        if (text == m) return true;
    return false;
}

// Reads an expected file (runner output with comments) into name -> answer,
// keeping the order of the names. Every message must be the module's, or
// the runner's own (which the self-test leaves out).
bool readExpected(const std::string &path, std::vector<std::string> *names,
                  std::map<std::string, Expected> *answers) {
    std::string text;
    if (!readCaseFile(path, &text)) return fail("cannot read " + path);
    std::istringstream in(text);
    std::string line;
    Expected *current = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string s = trimmed(line);
        if (s.empty()) continue;
        const std::string where = path + ":" + std::to_string(number);
        if (s.compare(0, 5, "case ") == 0) {
            names->push_back(s.substr(5));
            current = &(*answers)[names->back()];
        } else if (!current) {
            return fail(where + ": a line before the first case");
        } else if (s.compare(0, 6, "error ") == 0) {
            current->isError = true;
            current->message = s.substr(6);
            if (current->message.compare(0, 8, "(runner)") != 0 && !isModuleMessage(current->message))
                return fail(where + ": '" + current->message + "' is not in gateway/messages.h");
        } else if (s.compare(0, 14, "output double ") == 0) {
            current->dims = s.substr(14);
        } else if (s.size() == 17 && s[0] == 'x') {
            double v;
            if (!parseValue(s, &v)) return fail(where + ": not a value: " + s);
            uint64_t bits;
            memcpy(&bits, &v, sizeof bits);
            current->bits.push_back(bits);
        } else {
            // leak lines and anything else a user's host cannot show
            return fail(where + ": the self-test cannot check '" + s + "'");
        }
    }
    return true;
}

std::string quoted(const std::string &s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string dimsRow(const std::vector<int64_t> &dims) {
    std::string out = "[";
    for (size_t i = 0; i < dims.size(); ++i) out += (i ? " " : "") + std::to_string(dims[i]);
    if (dims.size() == 1) out += " 1";
    return out + "]";
}

std::string dimsRow(const std::string &dims) {
    std::string out = dims;
    for (char &c : out)
        if (c == 'x') c = ' ';
    return "[" + out + "]";
}

// Values as "counts, data": counts is [] when every value stands once; data
// is a row of whole numbers where each value is one exactly (and not -0),
// else a hex string of 16 digits per value, wrapped over lines.
std::string valueFields(const std::vector<uint64_t> &bits, size_t *runs) {
    std::vector<uint64_t> value;
    std::vector<size_t> count;
    for (uint64_t b : bits) {
        if (!value.empty() && value.back() == b) {
            ++count.back();
        } else {
            value.push_back(b);
            count.push_back(1);
        }
    }
    *runs = value.size();
    std::string counts = "[]";
    if (value.size() != bits.size()) {
        counts = "[";
        for (size_t i = 0; i < count.size(); ++i) counts += (i ? " " : "") + std::to_string(count[i]);
        counts += "]";
    }
    bool whole = true;
    std::string numbers = "[";
    for (size_t i = 0; i < value.size() && whole; ++i) {
        double v;
        memcpy(&v, &value[i], sizeof v);
        whole = v > -1e15 && v < 1e15 && v == (double)(int64_t)v && !(v == 0 && value[i] != 0);
        if (whole) numbers += (i ? " " : "") + std::to_string((int64_t)v);
    }
    if (whole) return counts + ", " + numbers + "]";
    std::string hex = "[";
    for (size_t i = 0; i < value.size(); ++i) {
        if (i % 12 == 0) hex += i ? "' ...\n        '" : "'";
        char digits[17];
        snprintf(digits, sizeof digits, "%016" PRIx64, value[i]);
        hex += digits;
    }
    return counts + ", " + hex + "']";
}

std::vector<uint64_t> bitsOf(const std::vector<double> &values) {
    std::vector<uint64_t> bits(values.size());
    if (!values.empty()) memcpy(bits.data(), values.data(), values.size() * sizeof(double));
    return bits;
}

// The input as M builds it, or "" when a user's host cannot pose it.
std::string inputCell(const CaseInput &in, size_t *runs) {
    const std::string cls = caseClassName(in.classID);
    // A shape-only input with no zero dimension is too large for any host
    // to hold; its element count may not even fit 64 bits.
    bool empty = false;
    for (int64_t d : in.dims) empty = empty || d == 0;
    if (in.shapeOnly && !empty) return "";
    if (in.sparse && !((cls == "double" || cls == "logical") && in.dims.size() <= 2)) return "";
    if (in.complex && cls != "double" && cls != "single") return "";
    std::string flags = in.complex ? (in.sparse ? "complex sparse" : "complex") : (in.sparse ? "sparse" : "");
    std::string out = "{" + quoted(cls) + ", " + dimsRow(in.dims) + ", " + quoted(flags) + ", ";
    size_t realRuns = 0, imagRuns = 0;
    out += valueFields(bitsOf(in.real), &realRuns);
    if (in.complex) out += ", " + valueFields(bitsOf(in.imag), &imagRuns);
    *runs = realRuns > imagRuns ? realRuns : imagRuns;
    return out + "}";
}

std::string expectedCell(const Expected &e, size_t *runs) {
    *runs = 0;
    if (e.isError) return "{'error', " + quoted(e.message) + "}";
    return "{'output', " + dimsRow(e.dims) + ", " + valueFields(e.bits, runs) + "}";
}

std::string baseName(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.size() - strlen(".cases"));
}

// "sizes64" for a file in tests/cases/sizes64/, "" for one in tests/cases/ itself.
std::string caseSet(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "";
    const size_t before = path.find_last_of('/', slash - 1);
    const std::string folder = path.substr(before == std::string::npos ? 0 : before + 1,
                                           slash - (before == std::string::npos ? 0 : before + 1));
    return folder == "cases" ? "" : folder;
}

bool exists(const std::string &path) {
    std::ifstream f(path);
    return f.good();
}

// Appends the table lines of one case file; counts what it took and left.
bool addFile(const std::string &path, std::string *table, int *taken, int *left) {
    std::string text, error;
    std::vector<TestCase> cases;
    if (!readCaseFile(path, &text)) return fail("cannot read " + path);
    if (!parseCaseFile(text, &cases, &error)) return fail(path + ": " + error);
    const std::string stem = path.substr(0, path.size() - strlen(".cases"));
    std::vector<std::string> names, nearestNames;
    std::map<std::string, Expected> ceiling, nearest;
    if (exists(stem + ".ceiling.expected")) {
        if (!readExpected(stem + ".ceiling.expected", &names, &ceiling) ||
            !readExpected(stem + ".nearest.expected", &nearestNames, &nearest))
            return false;
        if (names != nearestNames) return fail(stem + ": the two rules' expected files name other cases");
    } else if (!readExpected(stem + ".expected", &names, &ceiling)) {
        return false;
    }
    std::vector<std::string> caseNames;
    for (const TestCase &tc : cases) caseNames.push_back(tc.name);
    if (names != caseNames) return fail(path + ": its expected output names other cases");

    const std::string set = caseSet(path);
    for (const TestCase &tc : cases) {
        const Expected &c = ceiling[tc.name];
        std::string inputs;
        bool posable = !(c.isError && c.message.compare(0, 8, "(runner)") == 0);
        size_t runs = 0, most = 0;
        for (size_t k = 0; k < tc.inputs.size() && posable; ++k) {
            const std::string cell = inputCell(tc.inputs[k], &runs);
            posable = !cell.empty();
            most = runs > most ? runs : most;
            inputs += (k ? ", ...\n     " : "") + cell;
        }
        std::string answer = expectedCell(c, &runs);
        most = runs > most ? runs : most;
        std::string other = "{}";
        if (!nearest.empty() && !(nearest[tc.name] == c)) {
            other = expectedCell(nearest[tc.name], &runs);
            most = runs > most ? runs : most;
        }
        if (!posable || most > kMaxRuns) {
            ++*left;
            continue;
        }
        ++*taken;
        *table += "  t{end + 1} = {" + quoted(baseName(path) + "." + tc.name) + ", " + std::to_string(tc.nlhs) +
                  ", " + quoted(set) + ", ...\n    {" + inputs + "}, ...\n    " + answer + ", ...\n    " + other +
                  "};\n";
    }
    return true;
}

// Every @KEY@ of text replaced by value.
void replaceAll(std::string *text, const std::string &key, const std::string &value) {
    for (size_t at = 0; (at = text->find(key, at)) != std::string::npos; at += value.size())
        text->replace(at, key.size(), value);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: boxlerp-make-selftest TEMPLATE VERSION NEAREST OUT.m CASEFILE...\n");
        return 2;
    }
    // NEAREST as {'a', 'b'}'s inside and as "a and b".
    std::vector<std::string> nearest;
    for (std::string rest = argv[3]; !rest.empty();) {
        const size_t comma = rest.find(',');
        nearest.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    std::string nearestList, nearestText;
    for (size_t i = 0; i < nearest.size(); ++i) {
        nearestList += (i ? ", " : "") + quoted(nearest[i]);
        if (i > 0) nearestText += i + 1 == nearest.size() ? " and " : ", ";
        nearestText += nearest[i];
    }
    std::string text;
    if (!readCaseFile(argv[1], &text)) return fail(std::string("cannot read ") + argv[1]), 1;
    std::string table;
    int taken = 0, left = 0;
    for (int i = 5; i < argc; ++i)
        if (!addFile(argv[i], &table, &taken, &left)) return 1;

    const std::string marker = "%@CASES@\n";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return fail(std::string(argv[1]) + " has no %@CASES@ line"), 1;
    text.replace(at, marker.size(), table);
    replaceAll(&text, "@VERSION@", argv[2]);
    replaceAll(&text, "@NEAREST_LIST@", nearestList);
    replaceAll(&text, "@NEAREST_TEXT@", nearestText);

    const std::string out = argv[4];
    {
        std::ofstream f(out + ".tmp", std::ios::binary);
        f << text;
        if (!f.good()) return fail("cannot write " + out), 1;
    }
    if (rename((out + ".tmp").c_str(), out.c_str()) != 0) return fail("cannot write " + out), 1;
    printf("%s: %d cases (%d left out: a host cannot pose them, or too large)\n", out.c_str(), taken, left);
    return 0;
}
