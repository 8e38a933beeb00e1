/*
 * Builds SMS-SUBMIT PDUs as hexadecimal text, and checks and prepares their inputs. A number is
 * normalised, checked, then written as a swapped semi-octet address. A text is tested with
 * IsGsm7Text and split by SplitMessage. Each piece then goes to MakeSubmitPDU or
 * MakeConcatPartPDU, which map it through the compile-time septet table and Pack7Bit, or widen it
 * to UCS2. Every PDU begins with a zero-length service-centre field, and CmgsLength leaves that
 * field out of its count.
 */
#include "gateway/pdu_builder.h"

#include <array>

#include "platform/os/cp1251.h"

namespace gateway {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// Septets are 0..127, so 0xFF is never a real code and marks a byte that has none.
constexpr unsigned char kNoSeptet = 0xFF;

// cp1251 byte -> GSM default alphabet septet, basic table only. Most printable ASCII keeps its
// code; "@", "$" and "_" move, "¤" and "§" exist in both sets; "`" and the characters that need
// the extension table ("[", "]", "{", "}", "~", "\", "^", "|", "€") have no septet of their own.
constexpr std::array<unsigned char, 256> MakeSeptetTable() {
    std::array<unsigned char, 256> t{};
    for (auto& v : t)
        v = kNoSeptet;
    t['\n'] = 0x0A;
    t['\r'] = 0x0D;
    for (int c = 0x20; c <= 0x5A; ++c)
        t[c] = static_cast<unsigned char>(c);
    for (int c = 0x61; c <= 0x7A; ++c)
        t[c] = static_cast<unsigned char>(c);
    // These overrides must come after the loops, because "@" and "$" lie inside the first range.
    t['@'] = 0x00;
    t['$'] = 0x02;
    t['_'] = 0x11;
    t[0xA4] = 0x24;  // currency sign
    t[0xA7] = 0x5F;  // section sign
    return t;
}

// IsGsm7Text and ToGsm7 read this same table, so a text that passes IsGsm7Text never gets a "?"
// from ToGsm7.
constexpr std::array<unsigned char, 256> kSeptet = MakeSeptetTable();

// Only the low byte of v is written, high nibble first: 0x1F gives "1F", and 300 gives "2C".
void AppendOctet(std::string& out, unsigned v) {
    out += kHex[(v >> 4) & 0xF];
    out += kHex[v & 0xF];
}

// Length in digits, the type "91" (international, ISDN), the digits as swapped semi-octets.
std::string EncodeAddress(const std::string& number) {
    std::string out;
    // The length counts digits, and the pad "F" is not counted: "12345" gives "05912143F5".
    AppendOctet(out, static_cast<unsigned>(number.size()));
    out += "91";
    std::string digits = number;
    if (digits.size() % 2) digits += 'F';
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += digits[i + 1];
        out += digits[i];
    }
    return out;
}

struct UserData {
    unsigned length;  // septets (7-bit) or octets (UCS2)
    std::string hex;
};

// In 7-bit the length is one septet per cp1251 byte. In UCS2 each byte becomes one UTF-16 unit,
// high octet first, so "A" gives "0041" and the length is twice the byte count.
UserData EncodeText(const std::string& text, bool is7Bit) {
    if (is7Bit) return {static_cast<unsigned>(text.size()), Pack7Bit(ToGsm7(text))};
    UserData ud{static_cast<unsigned>(text.size() * 2), {}};
    ud.hex.reserve(text.size() * 4);
    for (unsigned char c : text) {
        const char16_t u = os::Cp1251ToUnicode(c);
        AppendOctet(ud.hex, u >> 8);
        AppendOctet(ud.hex, u & 0xFF);
    }
    return ud;
}

}  // namespace

void NormalizeNumber(std::string& number) {
    constexpr std::size_t kNationalLength = 11;  // "8" or "7", then 10 digits
    const bool international = number.starts_with('+');
    if (international) number.erase(0, 1);
    // Rule 1: after a "+" only "89" marks a national number, since a country code may begin
    // with 8 ("+84" and "+81" are not Russian).
    const bool national = international ? number.starts_with("89") : number.starts_with('8');
    // Only an 11-digit number is rewritten, and only its first digit: "+89" and 9 digits becomes
    // "79" and the same digits. "+84..." only loses its "+".
    if (national && number.size() == kNationalLength) number[0] = '7';
}

bool IsSendableNumber(const std::string& number) {
    if (number.empty() || number.size() > 20) return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsGsm7Text(const std::string& text) {
    for (unsigned char c : text)
        if (kSeptet[c] == kNoSeptet) return false;
    return true;
}

std::string ToGsm7(const std::string& text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char s = kSeptet[static_cast<unsigned char>(text[i])];
        out[i] = static_cast<char>(s == kNoSeptet ? '?' : s);
    }
    return out;
}

std::string Pack7Bit(const std::string& septets) {
    std::string out;
    out.reserve(septets.size() * 2);
    const std::size_t n = septets.size();
    // For septet i, the octet holds its bits shifted right by r-1, and the low r bits of the next
    // septet in its top r bits. The two parts never share a bit. "AB" (0x41, 0x42) gives "4121". n
    // septets give n - n/8 octets.
    for (std::size_t i = 1; i <= n; ++i) {
        const unsigned r = i % 8;
        if (r == 0) continue;  // carried whole by the octets before it
        const unsigned cur = static_cast<unsigned char>(septets[i - 1]) & 0x7F;
        const unsigned next = i < n ? static_cast<unsigned char>(septets[i]) & 0x7F : 0;
        AppendOctet(out, ((cur >> (r - 1)) + (next << (8 - r))) & 0xFF);
    }
    return out;
}

std::string MakeSubmitPDU(const std::string& number, const std::string& text, bool is7Bit,
                          bool reportRequire) {
    const UserData ud = EncodeText(text, is7Bit);
    // The service-centre length is 00, then the first octet: 01 is SMS-SUBMIT with no validity
    // period, and 21 also sets the status-report bit 0x20. The message reference is 00.
    std::string pdu = "00";
    pdu += reportRequire ? "21" : "01";
    pdu += "00";
    pdu += EncodeAddress(number);
    pdu += "00";
    pdu += is7Bit ? "00" : "08";
    AppendOctet(pdu, ud.length);
    pdu += ud.hex;
    return pdu;
}

std::string MakeConcatPartPDU(const std::string& number, const std::string& partText, int index,
                              bool is7Bit, int ref, int count, bool reportRequire) {
    const UserData ud = EncodeText(partText, is7Bit);
    std::string pdu = "00";
    // 0x40 sets the user-data-header bit. The part's index goes in the message-reference octet.
    pdu += reportRequire ? "61" : "41";
    AppendOctet(pdu, static_cast<unsigned>(index));
    pdu += EncodeAddress(number);
    pdu += "00";
    pdu += is7Bit ? "00" : "08";
    // A 152-character part packs into 133 octets. With the 7 header octets that makes 140, and the
    // length sent is 160 septets.
    if (is7Bit) {
        // Seven header octets are exactly eight septets, so the text needs no fill bits.
        AppendOctet(pdu, ud.length + 8);
        pdu += "060804";
        AppendOctet(pdu, (static_cast<unsigned>(ref) >> 8) & 0xFF);
        AppendOctet(pdu, static_cast<unsigned>(ref) & 0xFF);
    } else {
        // A 67-character UCS2 part is 134 octets. With the 6-octet header, whose reference is
        // 8-bit, that makes 140.
        AppendOctet(pdu, ud.length + 6);
        pdu += "050003";
        AppendOctet(pdu, static_cast<unsigned>(ref) & 0xFF);
    }
    AppendOctet(pdu, static_cast<unsigned>(count));
    AppendOctet(pdu, static_cast<unsigned>(index + 1));
    pdu += ud.hex;
    return pdu;
}

std::vector<std::string> SplitMessage(const std::string& text, bool is7Bit) {
    const std::size_t single = is7Bit ? kSingle7Bit : kSingleUcs2;
    // An empty text gives one empty element. 161 7-bit characters give parts of 152 and 9.
    if (text.size() <= single) return {text};
    const std::size_t part = is7Bit ? kPart7Bit : kPartUcs2;
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < text.size(); at += part)
        parts.push_back(text.substr(at, part));
    return parts;
}

int CmgsLength(const std::string& pdu) {
    // Sending "AB" to "12345" gives 26 hex digits, which is 13 octets, so the length is 12.
    return static_cast<int>(pdu.size() / 2) - 1;
}

}  // namespace gateway
