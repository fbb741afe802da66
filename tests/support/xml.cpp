// Recursive descent over the document, one element at a time; written for checking
// small generated files, so it favours plain code over speed.
#include "xml.h"

#include <cstdint>
#include <stdexcept>

namespace ecc::testing {

// A linear search in document order. The pointer leads into attributes, so it holds only while
// that vector is left unchanged; element() also uses it to find repeated names.
const std::string* xml_element::attribute(std::string_view wanted) const {
    for (const auto& [key, value] : attributes)
        if (key == wanted) return &value;
    return nullptr;
}

namespace {

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
// Names are ASCII only here: a byte of 0x80 or above neither starts nor continues one.
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The lead byte tells the length and each later byte carries six bits. For example 0xe9 is below
// 0x800 and becomes 0xc3 0xa9. The caller keeps code at or below 0x10ffff, the most that four
// bytes are used for.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// A cursor over the text: each parsing method starts at at_, and leaves it just past what it
// consumed or throws. One reader serves one document, since at_ is never set back.
class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    xml_element document() {
        // Runs before any parsing, so the rest can step byte by byte: in the sequences it lets
        // through, the bytes of a multi-byte character are all 0x80 or above and never look like
        // markup.
        check_characters();
        if (text_.substr(0, 5) == "<?xml") skip_past("?>");
        skip_misc();
        if (at_end() || peek() != '<') fail("no root element");
        xml_element root = element();
        skip_misc();
        if (!at_end()) fail("content after the root element");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("XML at byte " + std::to_string(at_) + ": " + what);
    }
    bool at_end() const { return at_ >= text_.size(); }
    // Unchecked, so callers rule out at_end() first.
    char peek() const { return text_[at_]; }
    // Also usable at the end of the text, where the substring is empty and the answer is false.
    bool starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void expect(char c) {
        if (at_end() || peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }
    void skip_space() {
        while (!at_end() && is_space(peek())) ++at_;
    }
    void skip_past(std::string_view end) {
        const std::size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) fail("unterminated markup, no '" + std::string(end) + "'");
        at_ = found + end.size();
    }
    // Comments, processing instructions and white space, as may stand around the root.
    void skip_misc() {
        for (;;) {
            skip_space();
            if (starts("<!--")) {
                skip_comment();
            } else if (starts("<?")) {
                skip_past("?>");
            } else {
                return;
            }
        }
    }
    void skip_comment() {
        // Steps over the opening first, so that its own dashes cannot serve as the closing ones,
        // as they would in "<!-->".
        at_ += 4;
        const std::size_t end = text_.find("--", at_);
        // The first "--" has to be the one in "-->", which is why the search is for the two dashes
        // alone.
        if (end == std::string_view::npos || text_.substr(end, 3) != "-->") fail("'--' inside a comment, or no end");
        at_ = end + 3;
    }

    void check_characters() const {
        for (std::size_t i = 0; i < text_.size();) {
            const auto lead = static_cast<unsigned char>(text_[i]);
            // The lead byte gives the sequence length, 0 meaning it cannot start one: 0x80 to 0xbf
            // are continuation bytes, 0xc0 and 0xc1 could only encode ASCII the long way, and 0xf5
            // upwards would pass 0x10ffff.
            std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                 : lead >= 0xf0 && lead <= 0xf4                  ? 4
                                                                                 : 0;
            if (length == 0 || i + length > text_.size())
                throw std::runtime_error("XML at byte " + std::to_string(i) + ": not UTF-8");
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text_[i + k]) & 0xc0) != 0x80)
                    throw std::runtime_error("XML at byte " + std::to_string(i) + ": not UTF-8");
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                throw std::runtime_error("XML at byte " + std::to_string(i) + ": a control character");
            i += length;
        }
    }

    std::string name() {
        if (at_end() || !is_name_start(peek())) fail("expected a name");
        const std::size_t start = at_;
        while (!at_end() && is_name_char(peek())) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    // At '&': the character it stands for, appended to out.
    void reference(std::string& out) {
        const std::size_t end = text_.find(';', at_);
        // The longest useful form, "&#x10FFFF;", has its ';' at offset 9. The limit also leaves at
        // most eight decimal or seven hex digits, so std::stoul below cannot overflow.
        if (end == std::string_view::npos || end - at_ > 10) fail("'&' that starts no reference");
        const std::string_view ref = text_.substr(at_ + 1, end - at_ - 1);
        if (ref == "amp") out += '&';
        else if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits(ref.substr(hex ? 2 : 1));
            // Checked beforehand because std::stoul would accept a sign or leading space and stop
            // quietly at the first bad character.
            if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                fail("bad character reference");
            const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (code == 0 || code > 0x10ffff) fail("character reference out of range");
            append_utf8(out, static_cast<std::uint32_t>(code));
        } else {
            fail("unknown entity '" + std::string(ref) + "'");
        }
        at_ = end + 1;
    }

    std::string attribute_value() {
        if (at_end() || (peek() != '"' && peek() != '\'')) fail("attribute value not quoted");
        const char quote = peek();
        ++at_;
        std::string value;
        while (!at_end() && peek() != quote) {
            if (peek() == '<') fail("'<' in an attribute value");
            // A reference is consumed whole and its result appended directly, so &quot; does not
            // end a value quoted with '"', nor does &lt; trip the check above.
            if (peek() == '&')
                reference(value);
            else
                value += text_[at_++];
        }
        expect(quote);
        return value;
    }

    // Called with at_ on '<'; returns with at_ just past the element's end. The first loop reads
    // the start tag, the second the content up to the matching end tag.
    xml_element element() {
        expect('<');
        xml_element e;
        e.name = name();
        for (;;) {
            // Remembered so that an attribute with no white space before it, as c in <a
            // b="1"c="2">, can be told apart. The tag's end is tested first because it needs no
            // space.
            const std::size_t before = at_;
            skip_space();
            if (at_end()) fail("unterminated start tag <" + e.name + ">");
            if (starts("/>")) {
                at_ += 2;
                return e;
            }
            if (peek() == '>') {
                ++at_;
                break;
            }
            if (at_ == before) fail("no space before an attribute of <" + e.name + ">");
            std::string key = name();
            skip_space();
            expect('=');
            skip_space();
            if (e.attribute(key) != nullptr) fail("attribute " + key + " twice on <" + e.name + ">");
            // key is moved from only inside emplace_back, after attribute_value() has returned.
            e.attributes.emplace_back(std::move(key), attribute_value());
        }
        for (;;) {
            if (at_end()) fail("<" + e.name + "> is never closed");
            // The order of these tests matters: end tags, comments, CDATA and processing
            // instructions all begin with '<', so they must be ruled out before a '<' is taken as
            // a child element.
            if (starts("</")) {
                at_ += 2;
                if (name() != e.name) fail("</...> does not close <" + e.name + ">");
                skip_space();
                expect('>');
                return e;
            }
            if (starts("<!--")) {
                skip_comment();
            } else if (starts("<![CDATA[")) {
                at_ += 9;
                const std::size_t end = text_.find("]]>", at_);
                if (end == std::string_view::npos) fail("unterminated CDATA");
                // Copied raw, so an '&' in CDATA stays as it is. Text from all runs is joined
                // without its place among the children: <a>x<b/>y</a> gives a the text "xy".
                e.text += text_.substr(at_, end - at_);
                at_ = end + 3;
            } else if (starts("<?")) {
                skip_past("?>");
            } else if (peek() == '<') {
                // Recursion goes as deep as the elements are nested, and the child consumes its
                // own end tag, so the next "</" seen here belongs to e.
                e.children.push_back(element());
            } else if (peek() == '&') {
                reference(e.text);
            } else {
                if (starts("]]>")) fail("']]>' in text");
                e.text += text_[at_++];
            }
        }
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view text_;
    // Never passes text_.size(), which starts() relies on, as substr throws beyond the end.
    std::size_t at_ = 0;
};

}  // namespace

// The tree holds its own strings, so document need only live for the call.
xml_element parse_xml(std::string_view document) { return reader(document).document(); }

}  // namespace ecc::testing
