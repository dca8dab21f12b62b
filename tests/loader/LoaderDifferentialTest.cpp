// The fast ObjReader against the plain fgets + sscanf reader: every case must
// give the same report lines and the same record, byte for byte.
#include "ReaderComparison.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using plovin::test::appendFileBytes;
using plovin::test::readFileBytes;
using plovin::test::writeFileBytes;

constexpr std::size_t pieceLength = 254;

struct Case {
    const char* name;
    std::string content;
};

// The smallest blocks the reader takes, so that block boundaries fall
// everywhere, even in small files.
ObjReader::Settings smallestBlocks() {
    ObjReader::Settings settings;
    settings.blockSize = pieceLength;
    return settings;
}

void expectIdentical(const std::vector<Case>& cases) {
    ReaderComparison comparison;
    ReaderComparison inSmallestBlocks(smallestBlocks());
    for (const Case& c : cases) {
        EXPECT_EQ(comparison.compareBytes(c.content), "") << "case: " << c.name;
        EXPECT_EQ(inSmallestBlocks.compareBytes(c.content), "") << "smallest blocks: " << c.name;
    }
}

// Puts `text` so that it starts at column `column` of a line begun by `lead`.
std::string placedAt(const std::string& lead, std::size_t column, const std::string& text) {
    return lead + std::string(column - lead.size(), ' ') + text;
}

// Numbers in every form sscanf accepts or half-accepts, in vertex and normal
// lines, in both face patterns.
TEST(LoaderDifferential, NumberFormsInVerticesAndNormals) {
    const std::vector<std::string> numbers = {
        "0",
        "-0",
        "1",
        "-1",
        "0.5",
        ".5",
        "-.5",
        "5.",
        ".",
        "-",
        "+1",
        "+.5",
        "1e5",
        "1E5",
        "1e+5",
        "1e-5",
        "1e",
        "1e+",
        "1e-",
        "1.5e",
        "1ex",
        "1.5.3",
        "1e5.3",
        "1e5e5",
        "inf",
        "-inf",
        "INF",
        "infinity",
        "nan",
        "-nan",
        "NaN",
        "nan(12)",
        "0x1p3",
        "0x",
        "0x1.8",
        "0X1P-2",
        "3.4028235e38",
        "3.4028236e38",
        "1e39",
        "-1e39",
        "1e-38",
        "1e-40",
        "1.4e-45",
        "1e-46",
        "1e-50",
        "0.1",
        "0.30000001",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000001",
        "1.00000005960464477539062500000000000000000000000000001",
        // Longer than the web build's conversion buffer, and a hair above a
        // float halfway point only in its last digit.
        "1.000000059604644775390625" + std::string(150, '0') + "1",
        "16777217",
        "-16777217",
        "9999999",
        "0.3333333333",
        "2.5e-3",
        // Their nearest double lies exactly halfway between two floats, so
        // rounding through a double rounds the wrong way.
        "1.538970410823822",
        "0.5182865560054779",
        "5.796151754111634e-6",
        "-1.538970410823822",
        "1,5",
        "1_0",
        "a",
        "x1",
        "e5",
        "1-2",
    };
    std::vector<Case> cases;
    for (const std::string& n : numbers) {
        cases.push_back({"vertex x", "v " + n + " 2 3\n"});
        cases.push_back({"vertex z", "v 1 2 " + n + "\n"});
        cases.push_back({"vertex z at end of file", "v 1 2 " + n});
        cases.push_back({"normal y", "vn 1 " + n + " 3\r\n"});
        cases.push_back({"glued", "v " + n + n + " 1 " + n + "\n"});
    }
    expectIdentical(cases);
}

// Numbers at the edges of the quick conversion and of any that takes eight
// digits at once: runs of 8, 16 and 19 digits and one more, a byte that is
// not a digit at each of the eight places of a word (the bytes just below
// '0' and above '9', and those whose addition would carry into the next),
// signs, leading zeros, exponents at the ends of the exact powers of ten,
// decimals at and beside float halfway points (where the product by 1/10^k
// must give way to the division), and subnormals; as floats and as face
// indices.
TEST(LoaderDifferential, NumbersAtTheEdgesOfTheQuickConversion) {
    std::vector<std::string> numbers = {
        "12345678",
        "1234567.8",
        "0.12345678",
        ".12345678",
        "12345678.",
        "1234567812345678",
        "12345678.12345678",
        "0.1234567812345678",
        "1234567890123456789",
        "1234567890.123456789",
        "0.1234567890123456789",
        "12345678901234567890",
        "1234567890.1234567890",
        "9007199254740992",
        "9007199254740993",
        "99999999999999999999",
        "+12345678",
        "-12345678",
        "-1234567.8",
        "-0.00000001",
        "+0.12345678",
        "-",
        "+",
        "00000000",
        "000000001",
        "00000000012345678",
        "0000000000000000000001",
        "-0000000000000000000001.5",
        "00000000.00000001",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "12345678e22",
        "12345678e-22",
        "1234567812345678e-22",
        "9007199254740992e22",
        "1e00000000000000000000005",
        "1e12345678",
        "1e-12345678",
        "1.5e+00000000",
        "16777217",
        "16777219",
        "0.500000029802322387695312500",
        "1.538970410823822",
        "-5.796151754111634e-6",
        "1e-40",
        "1.4e-45",
        "1.1754942e-38",
        "1.17549435e-38",
        "2.3509886e-38",
        "2.3509887e-38",
        "0.000000000000000000000000000000000000011754943",
    };
    // A byte that is no digit at each place of a word of digits.
    for (const char stop : {'/', ':', '.', 'e', ' ', '\t', 'x', '\xFA', '\xFF', '\x80'}) {
        for (std::size_t place = 0; place < 8; ++place) {
            std::string number = "123456789012345678";
            number[place] = stop;
            numbers.push_back(number);
            numbers.push_back("0." + number);
            numbers.push_back("-9" + number.substr(0, 9));
        }
    }
    std::vector<Case> cases;
    for (const std::string& n : numbers) {
        cases.push_back({"normal at end of file", "vn 1 2 " + n});
        cases.push_back({"face index at end of file", "vt 0 0\nf 1/1/1 2/2/2 3/3/" + n});
    }
    // Decimals within a few units in the last place of a double of float
    // halfway points, where a quick product could round the other way.
    std::mt19937 random(28);
    for (int i = 0; i < 300; ++i) {
        const float below = std::ldexp(static_cast<float>(random() % 0x800000 + 0x800000),
                                       static_cast<int>(random() % 80) - 60);
        const double halfway =
            (static_cast<double>(below) + static_cast<double>(std::nextafter(below, INFINITY))) / 2;
        for (const int significant : {15, 16, 17}) {
            char text[40];
            std::snprintf(text, sizeof text, "%.*g", significant, halfway);
            numbers.push_back(text);
        }
    }
    // Every number as a vertex, a normal and a face index, one to a line.
    std::string vectors;
    std::string faces = "vn 0 0 1\n";
    std::string texturedFaces = "vt 0 0\n";
    for (const std::string& n : numbers) {
        vectors += "v " + n + " " + n + " 1\nvn 1 " + n + "\n";
        faces += "f " + n + "//" + n + " 2//2 3//3\n";
        texturedFaces += "f 1/1/1 2/2/2 3/3/" + n + "\n";
    }
    cases.push_back({"vertices and normals", vectors});
    cases.push_back({"face indices", faces});
    cases.push_back({"face indices after texture coordinates", texturedFaces});
    // A run of 19 digits as the last bytes of the file, ending at every
    // place up to the end of a block of the smallest size and across it
    // (where the piece is cut), after a line of digits that leaves other
    // digits in the block beyond the data.
    const std::string digits = "1234567890123456789";
    const std::string comment = "#" + std::string(pieceLength - 2, '7') + "\n";
    for (std::size_t lead = 0; lead <= 20; ++lead) {
        const std::string tail = placedAt("v 1 2", pieceLength - 30 + lead, digits);
        cases.push_back({"digits to the end of the file", comment + tail});
        cases.push_back({"digits to the end of a line", comment + tail + "\n" + comment});
    }
    expectIdentical(cases);
}

// Numbers in newline-ended pieces, which the scanner takes a 64-bit word at
// a time: an optional sign, runs of 0 to 9 digits before the point and 0 to
// 17 after it (a word holds at most seven digits and the byte that ends
// them; a fraction may go on into a second word), followed by
// every kind of byte; face indices of 1 to 10 digits with their slashes
// inside the word and beyond it, missing or doubled; short decimals at and
// beside float halfway points; random short decimals; and lines placed at
// every offset from the ends of the smallest blocks, with digits after
// their newline.
TEST(LoaderDifferential, ShortNumbersTakenAsWholeWords) {
    const std::string wholeDigits = "9876543210";
    const std::string fractionDigits = "12345678901234567";
    // Besides: the largest mantissa a double holds exactly and the one
    // after it, 19 and 20 digits with fractions of 12 and 13, and 20 and 22
    // digits whose value wraps round 64 bits to a small number.
    std::vector<std::string> forms = {"0000000",
                                      "0000001.5",
                                      "0.0000001",
                                      "-0.0000000",
                                      ".0000000",
                                      "9999999.9999999",
                                      "1234567.",
                                      ".",
                                      "9007199.254740992",
                                      "9007199.254740993",
                                      "1234567.123456789012",
                                      "1234567.1234567890123",
                                      "1844674.4073709551621",
                                      "1844674.407370955161607"};
    for (std::size_t whole = 0; whole <= 9; ++whole) {
        forms.push_back(wholeDigits.substr(0, whole));
        for (std::size_t fraction = 0; fraction <= fractionDigits.size(); ++fraction) {
            forms.push_back(wholeDigits.substr(0, whole) + "." +
                            fractionDigits.substr(0, fraction));
        }
    }
    const std::vector<std::string> followers = {" ", "\t", "\r", "",   "x",  "/",   "e2",  "E-2",
                                                "+", "-",  ".",  "\v", "\f", "\0"s, "\xB0"};
    std::string vectors;
    for (const std::string& form : forms) {
        for (const char* sign : {"", "-", "+"}) {
            for (const std::string& follower : followers) {
                const std::string number = sign + form + follower;
                vectors += "v " + number + " " + number + " 1\nvn 1 " + number + "\n";
            }
        }
    }
    // Exact decimals of float halfway points with up to seven digits on
    // each side of the point, and their neighbours in the last digit. The
    // floats of [2^e, 2^(e+1)) lie 2^(e-23) apart, so a halfway point
    // (2m + 1) * 2^(e-24) has 24 - e decimals: 17 <= e <= 23 here.
    std::mt19937 random(2028);
    for (int e = 17; e <= 23; ++e) {
        const int decimals = 24 - e;
        std::uint64_t scale = 1;
        std::uint64_t fives = 1;
        for (int i = 0; i < decimals; ++i) {
            scale *= 10;
            fives *= 5;
        }
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t m = (1u << 23) + random() % (1u << 23);
            const std::uint64_t halfway = (2 * m + 1) * fives;
            for (const std::uint64_t n : {halfway - 1, halfway, halfway + 1}) {
                char text[40];
                std::snprintf(text, sizeof text, "%llu.%0*llu",
                              static_cast<unsigned long long>(n / scale), decimals,
                              static_cast<unsigned long long>(n % scale));
                vectors += "v " + std::string(text) + " -" + text + " 0\n";
            }
        }
    }
    // Random short decimals, so that every pair of run lengths is met.
    for (int i = 0; i < 20000; ++i) {
        std::string number = random() % 2 ? "-" : "";
        const std::size_t whole = random() % 8;
        const std::size_t fraction = random() % 8;
        for (std::size_t d = 0; d < whole; ++d) {
            number += static_cast<char>('0' + random() % 10);
        }
        if (fraction > 0 || random() % 2) {
            number += '.';
        }
        for (std::size_t d = 0; d < fraction; ++d) {
            number += static_cast<char>('0' + random() % 10);
        }
        vectors += "vn " + number + (i % 3 == 0 ? "\t" : " ") + number + " " + number + "\n";
    }
    // Face indices of every length, each corner form as the first corner
    // and as a later one.
    std::vector<std::string> plainCorners;
    std::vector<std::string> texturedCorners;
    for (std::size_t length = 1; length <= 10; ++length) {
        const std::string i = fractionDigits.substr(0, length);
        for (const std::string& corner :
             {i + "//" + i, i + "/" + i, i + "///" + i, i + "//", i + "// " + i, i + "//-" + i,
              "-" + i + "//" + i, "00" + i + "//" + i, i + "//" + i + "x", i + "/x/" + i,
              i + "\t//" + i}) {
            plainCorners.push_back(corner);
        }
        for (const std::string& corner :
             {i + "/" + i + "/" + i, i + "//" + i, i + "/" + i, i + "/" + i + "//" + i,
              i + "/ " + i + "/" + i, i + "/-" + i + "/" + i, "-" + i + "/" + i + "/" + i,
              i + "/" + i + "/"}) {
            texturedCorners.push_back(corner);
        }
    }
    std::string faces = "vn 0 0 1\n";
    for (const std::string& corner : plainCorners) {
        faces += "f " + corner + " " + corner + " " + corner + "\nf 1//1 " + corner + " 2//2\n";
    }
    std::string texturedFaces = "vt 0 0\n";
    for (const std::string& corner : texturedCorners) {
        texturedFaces +=
            "f " + corner + " " + corner + " " + corner + "\nf 1/1/1 " + corner + " 2/2/2\n";
    }
    std::vector<Case> cases = {{"short numbers", vectors},
                               {"face indices of every length", faces},
                               {"textured face indices of every length", texturedFaces}};
    // Statements at every offset from the ends of the smallest blocks,
    // their words reading on into lines of digits after their newlines.
    const std::string statements = "v 1 2 1234567\n1234567\nf 12//12 3456//3456 7//7\n"
                                   "98765//4321\nvn -0.5 .25 1234567.1234567\n7654321\n";
    for (std::size_t lead = 0; lead <= 70; ++lead) {
        cases.push_back({"statements at every offset", "#" + std::string(lead, '#') + "\n" +
                                                           statements + statements + statements});
    }
    expectIdentical(cases);
}

TEST(LoaderDifferential, WhitespaceAndLineShapes) {
    expectIdentical({
        {"tab after v", "v\t1 2 3\n"},
        {"tabs between", "v 1\t2\t\t3\n"},
        {"indented", " v 1 2 3\n f 1//1 2//2 3//3\n"},
        {"vertical tab", "v 1\v2 3\nvn\v1 2 3\n"},
        {"form feed", "v 1\f2 3\n"},
        {"carriage returns inside", "v 1\r2\r3\r\n"},
        {"many spaces", "v      1       2        3\n"},
        {"no spaces", "v1 2 3\nvn1 2 3\n"},
        {"short vertex", "v 1 2\nv 1\nv\nv \nvn\nvn 1\n"},
        {"extra values", "v 1 2 3 4 5 6\nvn 1 2 3 4\n"},
        {"vertex then comment", "v 1 2 3#c\nv 1 2 3 #c\n"},
        {"NUL inside numbers", "v 1\0 2 3\nv 1.5\0e3 2 3\nvn 1 2\0 3\n"s},
        {"NUL in prefix", "v\0 1 2 3\nf\0 1//1\n\0v 1 2 3\n"s},
        {"NUL after prefix", "v \0001 2 3\nvn\0 1 2 3\n"s},
        {"bytes above 127", "v 1\xA0 2 3\nv \xFF\xFE 1\n"},
        {"CRLF", "v 1 2 3\r\nvn 0 1 0\r\nf 1//1 1//1 1//1\r\n"},
        {"lone CR", "\r"},
        {"empty lines", "\n\n\nv 1 2 3\n\n"},
        {"single v", "v"},
        {"single f", "f"},
        {"v space only", "v "},
        {"empty file", ""},
    });
}

TEST(LoaderDifferential, FacesWithoutTexCoords) {
    const std::vector<std::string> faces = {
        "1//1 2//2 3//3",
        "1//1 2//2 3//3 4//4",
        "1//1 2//2 3//3 4//4 5//5",
        "1 2 3",
        "1/2 3/4 5/6",
        "1/2/3 4/5/6 7/8/9",
        "1// 2",
        "1 //2",
        "1//2 3//4\t5//6",
        "1//23//4",
        "-1//-1 -2//-2",
        "+1//+1 2//2 3//3",
        "01//02 003//004",
        "123456789//1",
        "1234567890//1",
        "2147483647//2147483647",
        "2147483648//1",
        "-2147483648//1",
        "-2147483649//1",
        "99999999999999999999//1",
        "1//1 2//2 3//3\r",
        "a//1",
        "1//b",
        "-//1",
        "1///1",
        "",
        " ",
        "1//1  2//2   3//3",
        "1//1 2//2 3//3 ",
        "0x10//1",
        "1.5//2",
        "1e3//1",
        "1//1\v2//2 3//3",
    };
    std::vector<Case> cases;
    for (const std::string& f : faces) {
        cases.push_back({"face", "v 0 0 0\nvn 0 0 1\nf " + f + "\n"});
        cases.push_back({"face at end of file", "vn 0 0 1\nf " + f});
        cases.push_back({"face with tab", "f\t" + f + "\n"});
    }
    expectIdentical(cases);
}

TEST(LoaderDifferential, FacesWithTexCoords) {
    const std::vector<std::string> faces = {
        "1/1/1 2/2/2 3/3/3",
        "1/1/1 2/2/2 3/3/3 4/4/4",
        "1/1/1 2/2/2 3/3/3 4/4/4 5/5/5",
        "1//1 2//2 3//3",
        "1 2 3",
        "1/1 2/2 3/3",
        "1/ 1/ 1 2/2/2",
        "1/1/1/1 2/2/2",
        "-1/-1/-1 -2/-2/-2 -3/-3/-3",
        "+1/1/1",
        "1/+1/1",
        "1/1/1234567890",
        "1/1/1\r",
        "1/1/12/2/2",
        "1/1/1\t2/2/2\t3/3/3",
    };
    std::vector<Case> cases;
    for (const std::string& f : faces) {
        cases.push_back({"face after vt", "vt 0 0\nf " + f + "\n"});
        cases.push_back({"face before vt", "f " + f + "\nvt 0 0\n"});
    }
    expectIdentical(cases);
}

// Lines longer than a piece: the rest is a line of its own, classified by
// its own first characters, and a number cut by the boundary is cut in two.
TEST(LoaderDifferential, PieceBoundaries) {
    std::vector<Case> cases;
    for (std::size_t column = pieceLength - 6; column <= pieceLength + 2; ++column) {
        cases.push_back({"number across the boundary", placedAt("v 1 2", column, "123.456 7\n")});
        cases.push_back({"exponent across the boundary", placedAt("vn 1", column, "1.5e12 3\n")});
        cases.push_back({"face across the boundary", placedAt("f 1//1", column, "12//34 5//6\n")});
        cases.push_back({"statement after a long comment", placedAt("#", column, "v 1 2 3\n")});
        cases.push_back(
            {"face after a long comment", placedAt("#", column, "f 1/1/1 2/2/2 3/3/3\nvt 1 1\n")});
        cases.push_back({"CRLF across the boundary", placedAt("#", column, "\r\nv 1 2 3\r\n")});
    }
    cases.push_back({"exactly one piece", std::string(pieceLength, 'x') + "\nv 1 2 3\n"});
    cases.push_back({"one piece without newline", "v 1 2" + std::string(pieceLength - 5, '0')});
    cases.push_back({"piece ending in v", std::string(pieceLength - 1, ' ') + "v 1 2 3\n"});
    expectIdentical(cases);
}

// Values at the limits of the scanner, known exactly, in the smallest
// blocks and in the default ones, and the same as the plain reader's.
TEST(LoaderDifferential, KnownValuesAtTheScannerLimits) {
    const struct {
        const char* label;
        std::string content;
        std::vector<ObjVector> vertices;
    } cases[] = {
        // A line of 261 characters starting one byte into a block: its
        // first piece ends with the "v" only if the refill keeps a whole
        // piece ahead; the rest, " 1 2 3", is no statement.
        {"a whole piece ahead after a refill", "\n" + std::string(253, '#') + "v 1 2 3\n", {}},
        // A piece cut at 254 characters whose last is '\r' is not
        // newline-ended: the z after it belongs to the next piece.
        {"carriage return at a piece's cut",
         placedAt("v 1 2", pieceLength - 1, "\r3\n"),
         {{1, 2, 0}}},
        // Twenty digits are more than the exact 64-bit path holds.
        {"twenty-digit mantissa", "v 18446744073709551617 0 0\n", {{1.8446744e19f, 0, 0}}},
    };
    for (const ObjReader::Settings& settings : {ObjReader::Settings(), smallestBlocks()}) {
        ReaderComparison comparison(settings);
        for (const auto& c : cases) {
            const std::string label =
                c.label + " in blocks of "s + std::to_string(settings.blockSize);
            EXPECT_EQ(comparison.compareBytes(c.content), "") << label;
            writeFileBytes(comparison.scratchFile(), c.content);
            ObjModel model;
            const ObjReadOutcome outcome =
                ObjReader(settings).read(comparison.scratchFile().c_str(), model);
            EXPECT_EQ(outcome.status, ObjReadOutcome::Status::Loaded) << label;
            ASSERT_EQ(model.vertexCount, static_cast<std::int32_t>(c.vertices.size())) << label;
            for (std::size_t i = 0; i < c.vertices.size(); ++i) {
                EXPECT_EQ(model.vertices[i].x, c.vertices[i].x) << label;
                EXPECT_EQ(model.vertices[i].y, c.vertices[i].y) << label;
                EXPECT_EQ(model.vertices[i].z, c.vertices[i].z) << label;
            }
        }
    }
}

TEST(LoaderDifferential, CarriageReturnOnlyFileIsOneLongLine) {
    std::string crOnly;
    for (int i = 0; i < 2000; ++i) {
        crOnly += "v " + std::to_string(i) + ".25 1 2\rvn 0 1 0\rf 1//1 2//2 3//3\r";
    }
    expectIdentical({{"CR-only lines", crOnly}, {"CR-only, one line", std::string(5000, '\r')}});
}

TEST(LoaderDifferential, MissingFileDirectoryAndPipe) {
    ReaderComparison comparison;
    EXPECT_EQ(comparison.compareFile("/nonexistent/plovin/model.obj"), "");
    // A directory opens, and then every read fails.
    EXPECT_EQ(comparison.compareFile(std::filesystem::temp_directory_path().string().c_str()), "");
    // A device that reads as empty.
    EXPECT_EQ(comparison.compareFile("/dev/null"), "");
}

// A file that changes between the passes: cut at every length, or grown by
// a statement of each kind. Both readers must find it unreadable alike
// (or, cut where nothing counted is lost, read it alike), and neither may
// write past the counted arrays.
TEST(LoaderDifferential, FileChangedBetweenThePasses) {
    const std::string content = "v 1 2 3\nvn 0 0 1\nvt 0 0\nf 1/1/1 1/1/1 1/1/1\n# end\nv 4 5 6\n";
    for (std::size_t length = 0; length <= content.size(); ++length) {
        ObjReader::Settings settings;
        std::string scratch;
        settings.betweenPasses = [&scratch, length](std::FILE*) {
            std::filesystem::resize_file(scratch, length);
        };
        ReaderComparison comparison(settings);
        scratch = comparison.scratchFile();
        EXPECT_EQ(comparison.compareBytes(content), "") << "cut to " << length;
    }
    for (const char* added : {"v 7 8 9\n", "vn 1 0 0\n", "vt 1 1\n", "f 1/1/1 1/1/1\n", "g x\n"}) {
        ObjReader::Settings settings;
        std::string scratch;
        settings.betweenPasses = [&scratch, added](std::FILE*) { appendFileBytes(scratch, added); };
        ReaderComparison comparison(settings);
        scratch = comparison.scratchFile();
        EXPECT_EQ(comparison.compareBytes(content), "") << "grown by " << added;
    }
}

// Arrays that do not fit in the memory left beside the reserves are refused
// by both, counted: in either kind of room.
TEST(LoaderDifferential, MemoryCheck) {
    constexpr std::uint64_t residentReserve = 100 * 1024;
    constexpr std::uint64_t addressSpaceReserve = 700 * 1024;
    for (std::uint64_t arrays : {0, 83, 84, 1000}) {
        const MemoryRoom rooms[] = {
            {arrays + residentReserve, std::nullopt},
            {std::nullopt, arrays + addressSpaceReserve},
        };
        for (const MemoryRoom& room : rooms) {
            ObjReader::Settings settings;
            settings.memoryRoom = [room] { return room; };
            settings.residentReserveBytes = residentReserve;
            settings.addressSpaceReserveBytes = addressSpaceReserve;
            ReaderComparison comparison(settings);
            EXPECT_EQ(comparison.compareBytes("v 0 0 0\nv 1 0 0\nvn 0 0 1\nf 1//1 2//1 1//1\n"), "")
                << arrays << " bytes for the arrays, "
                << (room.resident ? "resident" : "address space");
        }
    }
}

// Large files mixing every kind of line, so that lines and numbers fall on
// every position of the reader's blocks.
TEST(LoaderDifferential, GeneratedMixedFiles) {
    const std::vector<std::string> lines = {
        "v 1.5 -2.25 3e2\n",
        "vn 0 1 0\n",
        "vt 0.5 0.5\n",
        "f 1//1 2//2 3//3\n",
        "f 1/1/1 2/2/2 3/3/3 4/4/4\n",
        "# comment\n",
        "v 1 2 3\r\n",
        "f 1 2 3\n",
        "v +1 nan 0x1p2\n",
        "vn 1e 2 3\n",
        "g group\n",
        "\n",
        "s off\n",
        "f 1234567890//1 2//2\n",
        "v 0.1234567 -123.456789 1e-7\n",
        "v 1\0 2\n"s,
        "f 7//7 8//8 9//9 10//10\r\n",
    };
    std::mt19937 random(12345);
    ReaderComparison comparison;
    ObjReader::Settings smallBlocks;
    smallBlocks.blockSize = 4000;
    ReaderComparison smallBlocksComparison(smallBlocks);
    for (int file = 0; file < 6; ++file) {
        std::string content;
        while (content.size() < 600000) {
            const std::size_t pick = random() % (lines.size() + 2);
            if (pick < lines.size()) {
                content += lines[pick];
            } else {
                // A long line, so that piece boundaries drift against blocks.
                content += "v " + std::string(random() % 700, ' ') + "1.75 2 3\n";
            }
        }
        if (file % 2 == 1) {
            content.pop_back(); // no final newline
        }
        EXPECT_EQ(comparison.compareBytes(content), "") << "file " << file;
        EXPECT_EQ(smallBlocksComparison.compareBytes(content), "") << "small blocks, file " << file;
    }
}

// Statements of random tokens drawn from the characters that steer sscanf's
// conversions, so that the forms nobody thought of are tried too.
TEST(LoaderDifferential, RandomNumberTokens) {
    const std::string alphabet = "0123456789000111..--+eEeExXpPinfa /// \t\r\v\f";
    const std::vector<std::string> prefixes = {"v ", "vn ", "f ", "vt "};
    std::mt19937 random(2024);
    std::string content;
    for (int line = 0; line < 20000; ++line) {
        content += prefixes[random() % prefixes.size()];
        const std::size_t length = random() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            content += alphabet[random() % alphabet.size()];
        }
        content += '\n';
    }
    ReaderComparison comparison;
    EXPECT_EQ(comparison.compareBytes(content), "");
    // Without the "vt" lines the faces are read with the other pattern.
    std::string withoutTexCoords;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 2, "vt") != 0) {
            withoutTexCoords += line + '\n';
        }
    }
    EXPECT_EQ(comparison.compareBytes(withoutTexCoords), "");
}

// Inputs the fuzzer once found troublesome, kept so they stay fixed.
TEST(LoaderDifferential, KeptFuzzerFindingsAndSeeds) {
    ReaderComparison comparison;
    ReaderComparison inSmallestBlocks(smallestBlocks());
    for (const char* directory : {PLOVIN_FUZZ_CRASH_DIR, PLOVIN_FUZZ_SEED_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') {
                continue;
            }
            const std::string content = readFileBytes(entry.path());
            EXPECT_EQ(comparison.compareBytes(content), "") << entry.path();
            EXPECT_EQ(inSmallestBlocks.compareBytes(content), "") << entry.path();
        }
    }
}

#ifdef PLOVIN_PEER_MODELS_DIR
// The OBJ files another reader keeps for its own tests, odd ones included (a
// UTF-16 file, a line past the piece length, no last newline, point and line
// statements, vertex colours, malformed files): read as both readers read them.
TEST(LoaderDifferential, OtherReadersTestModels) {
    const std::filesystem::path directory = PLOVIN_PEER_MODELS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(directory))
        << directory << " is missing: install Debian's package assimp-testmodels";
    ReaderComparison comparison;
    ReaderComparison inSmallestBlocks(smallestBlocks());
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!entry.is_regular_file() || extension != ".obj") {
            continue;
        }
        const std::string content = readFileBytes(entry.path());
        EXPECT_EQ(comparison.compareBytes(content), "") << entry.path();
        EXPECT_EQ(inSmallestBlocks.compareBytes(content), "") << entry.path();
        ++files;
    }
    // The package's OBJ folder alone holds over twenty.
    EXPECT_GE(files, 20) << "too few OBJ files under " << directory;
}
#endif

} // namespace
