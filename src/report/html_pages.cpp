/*
 * Turns the mustache templates built into the program into finished HTML pages. load gathers the
 * texts, puts the partials in place and checks that each template parses; rendering then looks a
 * text up, parses it on first use, keeps the parsed form in parsed_ and fills it with the caller's
 * values plus the generator, archive and gallery links of the frame. writePage renders the frame
 * in two halves and lets a callback write the body between them straight into the file.
 * setGalleries has to come before the first page that should show the links, as they are read at
 * each rendering.
 */
#include "report/html_pages.h"

#include "report/html_files.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

constexpr std::string_view TemplateSuffix = ".mustache";
constexpr std::string_view PartialPrefix = "part_";

std::string tagOf(std::string_view split) {
    return "{{{" + std::string(split) + "}}}";
}

}  // namespace

Result<HtmlTemplates> HtmlTemplates::load(std::string generator, std::string archiveName) {
    HtmlTemplates t;
    t.generator_ = std::move(generator);
    t.archive_ = std::move(archiveName);
    for (const EmbeddedFile& f : embeddedFiles()) {
        if (!f.name.ends_with(TemplateSuffix)) continue;
        const std::string name(f.name.substr(0, f.name.size() - TemplateSuffix.size()));
        t.texts_.emplace(name, std::string(f.bytes));
    }
    // Partials ("{{> part_pager}}") are put in place once, so that no page parses them again.
    for (auto& [name, text] : t.texts_) {
        for (const auto& [partName, partText] : t.texts_) {
            if (!partName.starts_with(PartialPrefix)) continue;
            const std::string tag = "{{> " + partName + "}}";
            // The search resumes where the partial was put in, so a partial may name another whose
            // name sorts after its own, but must not name itself: its tag would be found again
            // without end.
            for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at))
                text.replace(at, tag.size(), partText);
        }
        // parsed() does not ask is_valid, so a broken template has to be caught here.
        mustache::mustache check{text};
        if (!check.is_valid()) return Error{"template " + name + ": " + check.error_message()};
    }
    if (!t.texts_.contains("page")) return Error{"the page template is missing"};
    return t;
}

// A cached entry is returned whatever text comes with the key, so a key must stand for one text
// only. The map fills without a lock, so one object serves one thread at a time.
mustache::mustache& HtmlTemplates::parsed(const std::string& key, std::string_view text) const {
    auto found = parsed_.find(key);
    if (found == parsed_.end()) {
        auto m = std::make_unique<mustache::mustache>(std::string(text));
        m->set_custom_escape([](const std::string& s) { return htmlEscape(s); });
        found = parsed_.emplace(key, std::move(m)).first;
    }
    return *found->second;
}

mustache::data HtmlTemplates::withFrame(const mustache::data& data) const {
    mustache::data d = data;
    d.set("generator", generator_);
    d.set("archive", archive_);
    mustache::data galleries{mustache::data::type::list};
    for (const GalleryLink& g : galleries_) {
        mustache::data item;
        item.set("file", g.file);
        item.set("label", g.label);
        galleries.push_back(item);
    }
    d.set("galleries", galleries);
    return d;
}

std::string HtmlTemplates::render(std::string_view name, const mustache::data& data) const {
    const auto text = texts_.find(name);
    if (text == texts_.end()) return {};
    return parsed(std::string(name), text->second).render(withFrame(data));
}

std::pair<std::string, std::string> HtmlTemplates::renderAround(std::string_view name,
                                                                std::string_view split,
                                                                const mustache::data& data) const {
    const auto text = texts_.find(name);
    if (text == texts_.end()) return {};
    const std::string tag = tagOf(split);
    const std::size_t at = text->second.find(tag);
    const std::string_view whole = text->second;
    // Without the tag the whole template counts as the part before, and the part after is empty.
    // Each half is parsed on its own, so the tag must stand outside any section.
    const std::string_view before = at == std::string::npos ? whole : whole.substr(0, at);
    const std::string_view after =
        at == std::string::npos ? std::string_view() : whole.substr(at + tag.size());
    const std::string key = std::string(name) + "/" + std::string(split);
    const mustache::data d = withFrame(data);
    return {parsed(key + "/0", before).render(d), parsed(key + "/1", after).render(d)};
}

Status HtmlTemplates::writePage(ReportFolder& folder, std::string_view relative,
                                const PageFrame& frame,
                                const std::function<void(ReportFolder::File&)>& body) const {
    mustache::data d;
    d.set("title", frame.title);
    d.set("root", frame.root);
    d.set("kind", frame.kind);
    d.set("inner", flag(frame.kind != "index"));
    mustache::data scripts{mustache::data::type::list};
    for (const std::string& s : frame.scripts) scripts.push_back(mustache::data("file", s));
    d.set("scripts", scripts);
    const auto [head, tail] = renderAround("page", "body", d);
    Result<ReportFolder::File> file = folder.create(relative);
    if (!file) return file.error();
    // The results of write can go unread: File keeps its first error and close returns it.
    file->write(head);
    body(*file);
    file->write(tail);
    return file->close();
}

}  // namespace gob::report
