// The names of parameterised test cases: GoogleTest takes only letters, digits and underscores,
// so a case named after a file or a command-line word is named by this. Used by the content
// and start-up tests.
#pragma once

#include <cctype>
#include <string>

namespace testnames {

// `label` with every character other than a letter or a digit turned into an underscore.
inline std::string CaseName(std::string label) {
    for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return label;
}

}  // namespace testnames
