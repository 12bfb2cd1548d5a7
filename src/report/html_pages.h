// The pages of the HTML report: the frame every page shares and the templates of their
// bodies, parsed once from the files built into the program. Values given to a template are
// UTF-8 and are escaped by htmlEscape as the template is rendered; long parts of a page
// (lines, findings) are written by code between the two halves of its template.
#pragma once

#include <functional>
#include <kainjow/mustache.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "report/html_output.h"

namespace gob::report {

namespace mustache = kainjow::mustache;

inline mustache::data flag(bool value) {
    return mustache::data(value ? mustache::data::type::bool_true
                                : mustache::data::type::bool_false);
}

// A gallery page of the report, linked from every page's header.
struct GalleryLink {
    std::string file;
    std::string label;
};

// What a page says of itself in the shared frame.
struct PageFrame {
    std::string title;                 // UTF-8, as shown
    std::string root;                  // "" for the report's top folder, "../" below it
    std::string kind;                  // the body's class
    std::vector<std::string> scripts;  // files of the top folder, in order
};

class HtmlTemplates {
  public:
    // Parses every template; an Error names one that does not parse.
    static Result<HtmlTemplates> load(std::string generator, std::string archiveName);

    void setGalleries(std::vector<GalleryLink> galleries) { galleries_ = std::move(galleries); }

    // The body template `name` (without ".mustache") rendered whole.
    std::string render(std::string_view name, const mustache::data& data) const;
    // The parts of the body template `name` before and after its `{{{split}}}` tag.
    std::pair<std::string, std::string> renderAround(std::string_view name, std::string_view split,
                                                     const mustache::data& data) const;

    // Writes a page: the frame's head, what `body` writes, the frame's tail.
    Status writePage(ReportFolder& folder, std::string_view relative, const PageFrame& frame,
                     const std::function<void(ReportFolder::File&)>& body) const;

  private:
    HtmlTemplates() = default;
    // The template of that key ("name" or "name/split/0" and "name/split/1" for the halves),
    // parsed on first use.
    mustache::mustache& parsed(const std::string& key, std::string_view text) const;
    mustache::data withFrame(const mustache::data& data) const;

    std::string generator_;
    std::string archive_;
    std::vector<GalleryLink> galleries_;
    std::map<std::string, std::string, std::less<>> texts_;  // name -> template text
    mutable std::map<std::string, std::unique_ptr<mustache::mustache>> parsed_;
};

}  // namespace gob::report
