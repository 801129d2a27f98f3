// SPDX-License-Identifier: GPL-2.0-or-later
#include "HelpSource.h"

#include <cctype>
#include <cstddef>
#include <sstream>
#include <stdexcept>

namespace helpgen {

namespace {
// Turns one help source into two products. ParseHelpSource checks the text and splits it into
// header values and help. HelpHeader wraps that help unchanged in a raw string, while ManPage
// reads it line by line, tells usages, headings, entries and paragraphs apart by their indent and
// form, and writes troff for them. The parser has to come first, as ManPage relies on help that
// starts with "Usage: ". Nothing is kept between calls.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Strips spaces alone, so tabs and carriage returns stay. "  a b " has its first other character
// at 2 and its last at 4, which gives the 3 characters "a b".
std::string Trim(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line of nothing but spaces counts its whole length, so the main loop of ManPage tests for
// blank lines before it looks at the indent.
size_t Indent(const std::string &line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

// Text for troff: backslashes and hyphens escaped, a leading dot or quote made harmless.
std::string Escape(const std::string &text) {
    // Built into a second string, so that the backslashes added here are not escaped again.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // troff takes a line that starts with a dot or a quote for a request. The zero-width \& in
    // front makes it text: ".5" becomes "\&.5".
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// One word of a synopsis or an entry: names to type in bold, placeholders (FILE, PATH) in
// italics, brackets, dots and commas around them in roman.
std::string Word(const std::string &word) {
    // "[OPTION]..." has begin 1 and end 6: the core is OPTION, and "[" and "]..." stay roman
    // around it.
    const size_t begin = word.find_first_not_of("[(");
    const size_t end = word.find_last_not_of("]).,|");
    // Nothing is left to style: "[" has no begin, "|" has no end, and "[]" has its end (0) before
    // its begin (1).
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return Escape(word);
    const std::string core = word.substr(begin, end - begin + 1);
    bool placeholder = false;
    for (char c : core) {
        // One character other than a capital, a digit or an underscore makes the word a name to
        // type, so the loop stops there. The cast is needed because isupper is undefined for a
        // negative char.
        placeholder = std::isupper(static_cast<unsigned char>(c)) || c == '_' ||
                      std::isdigit(static_cast<unsigned char>(c));
        if (!placeholder)
            break;
    }
    // Tested before the placeholder flag is used, as the part before the sign and the part after
    // it need different fonts.
    if (core.find('=') != std::string::npos) {
        // --name=VALUE: the name bold, the value a placeholder.
        const size_t equals = core.find('=');
        return Escape(word.substr(0, begin)) + "\\fB" + Escape(core.substr(0, equals + 1)) +
               "\\fI" + Escape(core.substr(equals + 1)) + "\\fR" + Escape(word.substr(end + 1));
    }
    return Escape(word.substr(0, begin)) + (placeholder ? "\\fI" : "\\fB") + Escape(core) + "\\fR" +
           Escape(word.substr(end + 1));
}

std::string Words(const std::string &text) {
    // Reading by words also folds runs of spaces into one, so the alignment of the help text does
    // not reach the page.
    std::string out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping copies in
        // " " + Word(word).
        if (!out.empty())
            out += ' ';
        out += Word(word);
    }
    return out;
}

std::string Upper(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "Options:" is a heading, "Note: as follows:" is not. Any other line at the left edge that ends
// in a colon counts as one too, even in the middle of a paragraph. The test for an empty line must
// stay first, as back() needs a character.
bool IsHeading(const std::string &line) {
    return !line.empty() && line[0] != ' ' && line.back() == ':' &&
           line.find(": ") == std::string::npos;
}
} // namespace

THelpSource ParseHelpSource(const std::string &text) {
    THelpSource source;
    const std::vector<std::string> lines = Lines(text);
    size_t i = 0;
    for (; i < lines.size() && lines[i] != "---"; ++i) {
        // The first colon splits the line, so a value may hold colons of its own. A blank line
        // among the header lines has none and is refused.
        const size_t colon = lines[i].find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("line " + std::to_string(i + 1) + ": no \"key: value\"");
        const std::string key = lines[i].substr(0, colon);
        const std::string value = Trim(lines[i].substr(colon + 1));
        // Keys are matched exactly, spaces and case included. A key given twice keeps its last
        // value, but "see also" adds to its list.
        if (key == "name")
            source.Name = value;
        else if (key == "section")
            source.Section = value;
        else if (key == "manual")
            source.Manual = value;
        else if (key == "summary")
            source.Summary = value;
        else if (key == "see also") {
            std::istringstream in(value);
            for (std::string item; std::getline(in, item, ',');)
                source.SeeAlso.push_back(Trim(item));
        } else
            throw std::runtime_error("line " + std::to_string(i + 1) + ": unknown key \"" + key +
                                     "\"");
    }
    // The loop ran off the end without meeting the separator, so there is no help text to take.
    if (i == lines.size())
        throw std::runtime_error("no \"---\" line before the help text");
    if (source.Name.empty() || source.Section.empty() || source.Summary.empty())
        throw std::runtime_error("name, section and summary are needed");
    for (++i; i < lines.size(); ++i)
        source.Help += lines[i] + "\n";
    // Blank lines at the end are cut down to the single newline that ends the last line.
    while (source.Help.size() > 1 && source.Help.ends_with("\n\n"))
        source.Help.pop_back();
    // ManPage cuts this prefix off by its length without looking, so it is checked here. Empty
    // help fails here as well.
    if (!source.Help.starts_with("Usage: "))
        throw std::runtime_error("the help text starts with \"Usage: \"");
    return source;
}

std::string ManPage(const THelpSource &source, const std::string &version, const std::string &date,
                    const std::string &notice) {
    std::ostringstream man;
    // The date as it is: it is a date (2026-12-15), and its hyphens are no minus signs.
    man << ".TH " << Escape(Upper(source.Name)) << " " << source.Section << " \"" << date << "\" \""
        << Escape(version) << "\" \"" << Escape(source.Manual) << "\"\n";
    // The "\-" between name and summary is the form that the tools which index manual pages look
    // for.
    man << ".SH NAME\n" << Escape(source.Name) << " \\- " << Escape(source.Summary) << "\n";

    const std::vector<std::string> lines = Lines(source.Help);
    size_t i = 0;
    man << ".SH SYNOPSIS\n";
    const std::string usage = "Usage: ";
    man << Words(lines[i].substr(usage.size())) << "\n";
    // Further usages are indented by exactly the 7 characters of "Usage: ". The first line with
    // another indent ends the synopsis, and .br keeps each usage on a line of its own.
    for (++i; i < lines.size() && Indent(lines[i]) == usage.size(); ++i)
        man << ".br\n" << Words(lines[i]) << "\n";

    // Description paragraphs, then the sections with their entries.
    bool inSection = false;
    // Says whether deeper lines still belong to the entry above; a blank line or a heading ends
    // that.
    bool inEntry = false;
    // True while text may follow without a .PP: inside a paragraph, or right after a section's
    // heading.
    bool paragraphOpen = false;
    bool descriptionStarted = false;
    for (; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (Trim(line).empty()) {
            paragraphOpen = false;
            inEntry = false;
            continue;
        }
        if (IsHeading(line)) {
            man << ".SH " << Escape(Upper(line.substr(0, line.size() - 1))) << "\n";
            inSection = true;
            inEntry = false;
            paragraphOpen = true;
            continue;
        }
        // The section is opened by the first line of text before any heading, so a help text
        // without a description gets no empty DESCRIPTION.
        if (!inSection && !descriptionStarted) {
            man << ".SH DESCRIPTION\n";
            descriptionStarted = true;
            paragraphOpen = true;
        }
        const size_t indent = Indent(line);
        if (indent == 2) {
            // An entry: the term, then after two spaces or more its description.
            const std::string body = line.substr(2);
            // For "--music PATH  what it does" the gap is at 12: the term is "--music PATH" and
            // the rest its description. Without a gap, substr takes the whole body as the term,
            // and the description comes from the deeper lines below.
            const size_t gap = body.find("  ");
            man << ".TP\n" << Words(body.substr(0, gap)) << "\n";
            if (gap != std::string::npos)
                man << Escape(Trim(body.substr(gap))) << "\n";
            inEntry = true;
            continue;
        }
        // After a blank line inEntry is false, and a deeper line falls through to the paragraph
        // code instead.
        if (indent > 2 && inEntry) {
            man << Escape(Trim(line)) << "\n";
            continue;
        }
        if (!paragraphOpen)
            man << ".PP\n";
        paragraphOpen = true;
        inEntry = false;
        man << Escape(Trim(line)) << "\n";
    }

    if (!source.SeeAlso.empty()) {
        man << ".SH SEE ALSO\n";
        for (size_t n = 0; n < source.SeeAlso.size(); ++n) {
            const std::string &item = source.SeeAlso[n];
            // "vorlan-lib(1)" splits at 10 into a bold name and a roman "(1)". An item without a
            // section is bold throughout; the test for npos below keeps substr from throwing.
            const size_t paren = item.find('(');
            man << "\\fB" << Escape(item.substr(0, paren)) << "\\fR"
                << (paren == std::string::npos ? "" : item.substr(paren))
                << (n + 1 < source.SeeAlso.size() ? "," : "") << "\n";
        }
    }

    // An empty notice gives no lines, and so no section. Otherwise .br before each line but the
    // first stops troff from joining them.
    const std::vector<std::string> noticeLines = Lines(notice);
    if (!noticeLines.empty()) {
        // .nh, .ad l: the licence's address is neither broken at a hyphen nor its line spread out.
        man << ".SH COPYRIGHT\n.nh\n.ad l\n";
        for (size_t n = 0; n < noticeLines.size(); ++n)
            man << (n > 0 ? ".br\n" : "") << Escape(noticeLines[n]) << "\n";
    }
    return man.str();
}

std::string HelpHeader(const THelpSource &source, const std::string &variable) {
    const std::string delimiter = "help";
    // Inside a raw string nothing needs escaping, but the sequence )help" would end it early and
    // spill the rest of the text into the header as code.
    if (source.Help.find(")" + delimiter + "\"") != std::string::npos)
        throw std::runtime_error("the help text holds the raw string's end");
    return "#pragma once\n"
           "// Written at build time from the help source of " +
           source.Name +
           " (dist/help/); edit that file.\n"
           "namespace help_text {\n"
           "inline constexpr const char *" +
           variable + " = R\"" + delimiter + "(" + source.Help + ")" + delimiter +
           "\";\n"
           "} // namespace help_text\n";
}

} // namespace helpgen
