/*
 * Tests building SMS-SUBMIT PDUs: number normalization and checks, 7-bit packing, single and
 * concatenated PDUs, message splitting, user-data lengths and the GSM alphabet mapping. Most tests
 * compare exact hex strings. A randomized round trip feeds each built PDU to the virtual modem's
 * decoder and reassembler and compares the result with the CP1251 input converted to UTF-8.
 * NormalizeNumber is also exercised end to end through a RunRig mailing run, comparing what the
 * modem accepted with what the journal recorded.
 */
#include "gateway/pdu_builder.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/os/cp1251.h"
#include "platform/os/cp_literal.h"
#include "run_rig.h"
#include "tools/vmodem/submit_decoder.h"

namespace {

using namespace gateway;

const std::string kNumber = "79161234567";

// A decode failure is recorded with the decoder's reason and the PDU, but a default Submit is
// still returned, so the caller's later expectations run instead of reading an empty optional.
vmodem::Submit Decode(const std::string& pdu) {
    std::string why;
    const auto s = vmodem::DecodeSubmit(pdu, why);
    EXPECT_TRUE(s) << why << " in " << pdu;
    return s.value_or(vmodem::Submit{});
}

// Rules 1 and 2 on the whole road: the number as written in the list, the destination the modem
// is given, and the journal row that the network's report on it finds.
TEST(NormalizeNumber, Rules1And2ANumberWithPlusGoesAsWrittenSaveANationalOne) {
    const struct {
        const char* written;
        const char* sent;
    } cases[] = {
        {"+84912345678", "84912345678"},  // country codes that begin with 8
        {"+81312345678", "81312345678"},
        {"+79161234567", "79161234567"},
        {"89161234568", "79161234568"},
        {"+89161234569", "79161234569"},  // national, typed with a "+"
        {"+8916123456", "8916123456"},    // "+89" of other lengths has a country code
        {"+891612345678", "891612345678"},
        {"8916123450", "8916123450"},  // 10 and 12 digits are not national
        {"891612345671", "891612345671"},
        {"84912345672", "74912345672"},  // without "+" every "8" and 10 digits is
        {"123", "123"},
    };
    // The list holds only the number column. Each case must yield exactly one accepted submit and
    // one journal row, in list order, so index i in both matches case i.
    gateway_test::RunRig r;
    std::vector<std::vector<std::string>> rows;
    for (const auto& c : cases)
        rows.push_back({c.written});
    r.SaveList("L", "Hi", rows);
    r.Start();
    const auto& accepted = r.link.modem.accepted();
    const auto journal = r.Journal();
    // ASSERT rather than EXPECT, because the loop below indexes both vectors by case.
    ASSERT_EQ(accepted.size(), std::size(cases));
    ASSERT_EQ(journal.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(accepted[i].submit.number, cases[i].sent) << cases[i].written;
        EXPECT_EQ(journal[i].number, cases[i].sent) << cases[i].written;
        EXPECT_EQ(journal[i].status, 0) << cases[i].written;  // delivered
    }

    // An empty number and a lone "+" both normalize to "", which IsSendableNumber rejects.
    for (const char* bare : {"", "+"}) {
        std::string n = bare;
        NormalizeNumber(n);
        EXPECT_EQ(n, "") << bare;
    }
}

TEST(IsSendableNumber, OneToTwentyDecimalDigits) {
    EXPECT_TRUE(IsSendableNumber("1"));
    EXPECT_TRUE(IsSendableNumber("79161234567"));
    // Twenty digits is the upper bound: 21 fails below. A leading "+" is rejected, so numbers must
    // be normalized before this check.
    EXPECT_TRUE(IsSendableNumber(std::string(20, '9')));
    for (const char* bad : {"", "-123", " 123", "123 ", "$1F", "0x1F", "12a4", "+7916", "*100#"})
        EXPECT_FALSE(IsSendableNumber(bad)) << bad;
    EXPECT_FALSE(IsSendableNumber(std::string(21, '9')));
}

TEST(Pack7Bit, StandardPackingAndOctetCount) {
    EXPECT_EQ(Pack7Bit("abc"), "61F118");
    EXPECT_EQ(Pack7Bit(""), "");
    // Eight septets fit seven octets.
    EXPECT_EQ(Pack7Bit("12345678"), "31D98C56B3DD70");
    // n septets take ceil(7n/8) octets, written here as n - n/8 octets of two hex characters each.
    // For example, n=9 gives 8 octets (16 characters) and n=8 gives 7 octets.
    for (std::size_t n = 0; n <= 24; ++n)
        EXPECT_EQ(Pack7Bit(std::string(n, 'x')).size(), 2 * (n - n / 8)) << n;
}

TEST(MakeSubmitPDU, ExactTextForSmallMessages) {
    // The hex reads, by GSM 03.40: SMSC length 00, first octet 21 (SMS-SUBMIT with status report;
    // 01 without), reference 00, address length 0B (11 digits), type 91, nibble-swapped digits
    // ending in F filler, PID 00, DCS 00 (7-bit; 08 is UCS2), UDL, then the packed text.
    const std::string abc = MakeSubmitPDU(kNumber, "abc", true, true);
    EXPECT_EQ(abc, "0021000B919761214365F700000361F118");
    // CmgsLength leaves out the SMSC octet: the 34 hex characters are 17 octets, and 17 - 1 gives
    // 16.
    EXPECT_EQ(CmgsLength(abc), 16);
    EXPECT_EQ(MakeSubmitPDU(kNumber, "abc", true, false), "0001000B919761214365F700000361F118");
    // An even digit count needs no filler.
    EXPECT_EQ(MakeSubmitPDU("1234", "", true, false),
              "000100049121430000"
              "00");
    // With an odd digit count, the last digit pairs with the F filler: 1,2,3,4,5 become 21 43 F5.
    EXPECT_EQ(MakeSubmitPDU("12345", "", true, false),
              "00010005912143F50000"
              "00");
    // UCS2 text is written as UTF-16BE: CP1251 "Да" becomes 0414 0430. Its UDL, 04, counts octets,
    // not characters.
    EXPECT_EQ(MakeSubmitPDU(kNumber, "Да"_cp, false, true),
              "0021000B919761214365F70008"
              "04"
              "04140430");
}

TEST(MakeConcatPartPDU, HeadersForBothReferenceSizes) {
    // The first octet 61 adds UDHI (0x40) to the report bit, and 41 has UDHI alone. The message
    // reference is the part index. The 7-bit header 06 08 04 ref(16 bits) total seq is 7 octets,
    // exactly 8 septets, so "hi" packs with no fill bits, and the UDL is 8 + 2 = 0x0A.
    EXPECT_EQ(MakeConcatPartPDU("123", "hi", 0, true, 0x1234, 2, true),
              "0061000391"
              "21F3"
              "0000"
              "0A"
              "060804"
              "1234"
              "02"
              "01"
              "E834");
    EXPECT_EQ(MakeConcatPartPDU("123", "hi", 1, true, 0x1234, 2, false),
              "0041010391"
              "21F3"
              "0000"
              "0A"
              "060804"
              "1234"
              "02"
              "02"
              "E834");
    // UCS2 parts use the 8-bit reference header 05 00 03 ref total seq, 6 octets long. The UDL is
    // 6 + 2 octets for one character, which gives 08.
    EXPECT_EQ(MakeConcatPartPDU("123", "Я"_cp, 2, false, 0xAB, 3, true),
              "0061020391"
              "21F3"
              "0008"
              "08"
              "050003"
              "AB"
              "03"
              "03"
              "042F");
}

TEST(SplitMessage, SingleUpToTheLimitThenFixedParts) {
    // One part holds up to 160 septets (7-bit) or 70 characters (UCS2). Longer text goes in fixed
    // parts of 152 or 67 characters, so 304 7-bit characters make 2 parts and 305 make 3.
    EXPECT_EQ(SplitMessage("", true), std::vector<std::string>{""});
    EXPECT_EQ(SplitMessage(std::string(160, 'a'), true).size(), 1u);
    // 161 characters cut exactly at 152, so the cut falls on the a/b border.
    const auto seven = SplitMessage(std::string(152, 'a') + std::string(9, 'b'), true);
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[0], std::string(152, 'a'));
    EXPECT_EQ(seven[1], std::string(9, 'b'));
    EXPECT_EQ(SplitMessage(std::string(304, 'a'), true).size(), 2u);
    EXPECT_EQ(SplitMessage(std::string(305, 'a'), true).size(), 3u);
    EXPECT_EQ(SplitMessage(std::string(70, 'a'), false).size(), 1u);
    const auto ucs = SplitMessage(std::string(71, 'a'), false);
    ASSERT_EQ(ucs.size(), 2u);
    EXPECT_EQ(ucs[0].size(), 67u);
    EXPECT_EQ(ucs[1].size(), 4u);
}

// The user-data length octet of a PDU to an 11-digit number.
std::string Udl(const std::string& pdu) {
    // The offset adds up the SMSC length, first octet, reference, address length, type, 6 address
    // octets (11 digits plus filler), PID and DCS: 26 hex characters.
    return pdu.substr(2 + 2 + 2 + 2 + 2 + 12 + 2 + 2, 2);
}

TEST(Lengths, UserDataLengthAtTheSplitBorders) {
    // A0 is 160 septets. In the concatenated parts the 8 header septets count too: 8 + 152 = 160,
    // and 8 + 9 = 17 (0x11).
    EXPECT_EQ(Udl(MakeSubmitPDU(kNumber, std::string(160, 'a'), true, true)), "A0");
    EXPECT_EQ(Udl(MakeConcatPartPDU(kNumber, std::string(152, 'a'), 0, true, 7, 2, true)), "A0");
    EXPECT_EQ(Udl(MakeConcatPartPDU(kNumber, std::string(9, 'a'), 1, true, 7, 2, true)), "11");
    const std::string cyr70 = "Ж"_cp + std::string(69, 'a');
    EXPECT_FALSE(IsGsm7Text(cyr70));
    // UCS2: 70 characters × 2 gives 140 (0x8C). A part's 6 header octets + 67 × 2 also gives 140,
    // and 6 + 4 × 2 gives 14 (0x0E).
    EXPECT_EQ(Udl(MakeSubmitPDU(kNumber, cyr70, false, true)), "8C");
    EXPECT_EQ(Udl(MakeConcatPartPDU(kNumber, std::string(67, 'a'), 0, false, 7, 2, true)), "8C");
    EXPECT_EQ(Udl(MakeConcatPartPDU(kNumber, std::string(4, 'a'), 1, false, 7, 2, true)), "0E");
    EXPECT_EQ(Udl(MakeSubmitPDU(kNumber, "", true, true)), "00");
    // A full 7-bit part carries 140 octets of user data.
    const std::string longest =
        MakeConcatPartPDU(kNumber, std::string(152, 'a'), 0, true, 7, 2, true);
    // 13 octets before the user data (first octet, reference, address length, type, 6 address
    // octets, PID, DCS, UDL) plus 140 gives 153.
    EXPECT_EQ(CmgsLength(longest), 153);
}

TEST(GsmAlphabet, Rule3CharactersGoByTheirGsmCodes) {
    // Bytes are CP1251 and are mapped to GSM default-alphabet codes: '@' becomes 0x00, '$' 0x02,
    // '_' 0x11. Letters, digits, space and CR/LF keep their values.
    EXPECT_EQ(ToGsm7("@$_"), std::string("\x00\x02\x11", 3));
    EXPECT_EQ(ToGsm7("Az09 !?\r\n"), "Az09 !?\r\n");
    EXPECT_EQ(ToGsm7("\xA4\xA7"), "\x24\x5F");  // currency and section signs
    EXPECT_TRUE(IsGsm7Text("Hello, world! 100% #1 (ok) \"quoted\" a=b; x<y>z & 'it' / -+*"));
    EXPECT_TRUE(IsGsm7Text("@$_\xA4\xA7\r\n"));
    EXPECT_TRUE(IsGsm7Text(""));
    // Characters outside the default table make the whole text fail the check, so such text goes
    // as UCS2.
    for (const char* c : {"[", "]", "{", "}", "~", "\\", "^", "|", "`", "\t", "\x7F", "\x88"})
        EXPECT_FALSE(IsGsm7Text(std::string("abc") + c)) << c;
    EXPECT_FALSE(IsGsm7Text("Привет"_cp));
    // What a phone shows is what went in.
    const std::string text = "Cost: 5$ @home, my_name \xA4\xA7";
    ASSERT_TRUE(IsGsm7Text(text));
    // The decoder yields UTF-8, so the CP1251 input is converted before the comparison.
    EXPECT_EQ(Decode(MakeSubmitPDU(kNumber, text, true, true)).text, os::Cp1251ToUtf8(text));
}

TEST(RoundTrip, TheModemsOwnDecoderReadsBackWhatWasBuilt) {
    // The fixed seed keeps the 300 rounds reproducible. The gsm set holds only characters
    // IsGsm7Text accepts, and any character from the other set forces UCS2.
    std::mt19937 rng(20250117);
    const std::string gsm =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?:;-+*/=<>()%&'\"#"
        "@$_\r\n\xA4\xA7";
    const std::string other =
        std::string("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp) +
        "[]{}~\\^|`\x88\x98\t";  // and the euro sign, the unassigned byte, a tab
    for (int round = 0; round < 300; ++round) {
        // Lengths up to 419 cover one to three 7-bit parts and up to seven UCS2 parts (419 / 67
        // rounds up to 7).
        const std::size_t len = rng() % 420;
        const bool mixed = rng() % 2;
        std::string text;
        for (std::size_t i = 0; i < len; ++i) {
            // Only mixed rounds draw from the other set, at a one-in-eight chance per character,
            // so unmixed rounds always stay 7-bit.
            const bool pickOther = mixed && rng() % 8 == 0;
            const std::string& from = pickOther ? other : gsm;
            text += from[rng() % from.size()];
        }
        // Numbers of 1 to 15 digits with a nonzero first digit. The decoded number must come back
        // unchanged.
        std::string number = std::to_string(rng() % 9 + 1);
        for (std::size_t i = 0, n = rng() % 15; i < n; ++i)
            number += char('0' + rng() % 10);
        const bool report = rng() % 2;
        const bool is7 = IsGsm7Text(text);
        const auto parts = SplitMessage(text, is7);
        // The reference range matches the header's reference size: 16 bits for 7-bit parts, 8 bits
        // for UCS2.
        const int ref = static_cast<int>(rng() % (is7 ? 65536 : 256));

        std::vector<vmodem::Submit> submits;
        for (std::size_t j = 0; j < parts.size(); ++j) {
            // A single part is built from the whole text without a header. Longer text is built
            // from each part with its index, shared reference and part count.
            const std::string pdu =
                parts.size() == 1 ? MakeSubmitPDU(number, text, is7, report)
                                  : MakeConcatPartPDU(number, parts[j], static_cast<int>(j), is7,
                                                      ref, static_cast<int>(parts.size()), report);
            const vmodem::Submit s = Decode(pdu);
            EXPECT_EQ(s.number, number);
            EXPECT_EQ(s.numberType, 0x91);
            EXPECT_EQ(s.reportRequested, report);
            EXPECT_EQ(s.alphabet, is7 ? vmodem::Alphabet::Gsm7 : vmodem::Alphabet::Ucs2);
            EXPECT_EQ(s.concatenated, parts.size() > 1);
            if (s.concatenated) {
                EXPECT_EQ(s.ref, ref);
                EXPECT_EQ(s.refBits, is7 ? 16 : 8);
                EXPECT_EQ(s.parts, static_cast<int>(parts.size()));
                EXPECT_EQ(s.seq, static_cast<int>(j) + 1);
                EXPECT_EQ(s.mr, static_cast<int>(j));
            }
            EXPECT_LE(s.udl, is7 ? 160 : 140);  // 140 octets at most
            submits.push_back(s);
        }
        // All PDUs of one round must reassemble into exactly one message whose text equals the
        // input.
        const auto view = vmodem::Reassemble(submits);
        ASSERT_EQ(view.size(), 1u);
        EXPECT_EQ(view[0].text, os::Cp1251ToUtf8(text)) << "round " << round;
        // Stops at the first failing round, so one bug does not repeat across all 300.
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
