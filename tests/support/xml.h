// A small XML reader for tests of what the program writes: it checks that a document is
// well-formed and gives its elements as a tree. Well-formed here means: valid UTF-8
// without control characters other than tab and the line breaks, at most a declaration,
// comments and processing instructions outside the one root element, every element
// closed in order, attribute values quoted and no attribute twice on an element, and no
// '<' or '&' in text or values but as markup and the five named or numeric character
// references. No DTD is read; namespaces are not checked.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ecc::testing {

struct xml_element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // values with references resolved
    std::string text;  // the character data directly inside, references resolved
    std::vector<xml_element> children;

    // The value of the attribute called name, nullptr when there is none.
    const std::string* attribute(std::string_view name) const;
    // This element and every one below it, in document order, that pred accepts.
    template <typename Pred>
    void collect(Pred pred, std::vector<const xml_element*>& found) const {
        if (pred(*this)) found.push_back(this);
        for (const xml_element& child : children) child.collect(pred, found);
    }
};

// The root element; throws std::runtime_error saying where and what is wrong.
xml_element parse_xml(std::string_view document);

}  // namespace ecc::testing
