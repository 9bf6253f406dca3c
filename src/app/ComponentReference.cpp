/*
 * Builds a Markdown reference of the registered component classes and puts it into a document
 * between two marker lines. Markdown walks the registry and creates one sample of each class that
 * has fields, reading the defaults out of it. Value turns a field into text by its kind, calling
 * itself for list elements, and Cell makes that text fit a table. Splice replaces an earlier
 * reference or appends a first one.
 */
#include "app/ComponentReference.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "app/GameComponents.h"
#include "app/JsonLine.h"
#include "engine/scene/ComponentRegistry.h"

namespace arena {
namespace {

using engine::FieldKind;
using engine::FieldType;

// The shortest text that reads back as the same float.
std::string Real(float v) {
    char buffer[32];
    const auto [end, err] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars fails if the text does not fit; 32 characters are ample for the shortest form of a
    // float, such as 0.1.
    if (err != std::errc{}) return "?";
    return std::string(buffer, end);
}

std::string Reals(std::initializer_list<float> values) {
    std::string out = "[";
    for (const float v : values) {
        // A size above 1 means a number already follows the bracket, so the separator goes between
        // values: 1 and 0.5 give [1, 0.5].
        if (out.size() > 1) out += ", ";
        out += Real(v);
    }
    return out + "]";
}

// A field's value as a scene file would write it.
std::string Value(const FieldType& type, const void* field) {
    // The kind is all that tells what the untyped pointer points to, so each cast must match the
    // C++ type that fields of that kind have.
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(field) ? "true" : "false";
        case FieldKind::Int: return std::to_string(*static_cast<const int*>(field));
        case FieldKind::Float: return Real(*static_cast<const float*>(field));
        case FieldKind::String: {
            std::string out = "\"";
            JsonLine::AppendEscaped(out, *static_cast<const std::string*>(field));
            return out + "\"";
        }
        case FieldKind::Enum: {
            // The value is matched against the named entries, and the first match is written in
            // quotes. A value without an entry falls through to its plain number.
            const long long value = type.getEnum(field);
            for (const engine::EnumEntry& e : type.enumEntries) {
                if (e.value != value) continue;
                std::string out = "\"";
                out += e.name;
                out += '"';
                return out;
            }
            return std::to_string(value);
        }
        case FieldKind::Vec2: {
            const auto& v = *static_cast<const core::Vec2*>(field);
            return Reals({v.x, v.y});
        }
        case FieldKind::Vec3: {
            const auto& v = *static_cast<const core::Vec3*>(field);
            return Reals({v.x, v.y, v.z});
        }
        case FieldKind::Quat: {
            const auto& q = *static_cast<const core::Quat*>(field);
            // Zero x, y and z are written as three zeros, whatever w holds. Other rotations show
            // their four raw components, with a word in front so they are not taken for three
            // angles.
            if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return "[0, 0, 0]";
            return "quaternion " + Reals({q.x, q.y, q.z, q.w});
        }
        case FieldKind::Rgba: {
            const auto& c = *static_cast<const core::Rgba*>(field);
            return Reals({c.r, c.g, c.b, c.a});
        }
        case FieldKind::Object:
        case FieldKind::Transform:
        // Just whether the pointer is set goes into the text, as an address could differ from run
        // to run and change the document.
        case FieldKind::Component: return *static_cast<void* const*>(field) == nullptr ? "none" : "set by the class";
        case FieldKind::Asset:
            return *static_cast<const std::shared_ptr<void>*>(field) == nullptr ? "none" : "built in";
        case FieldKind::Call: return "none";
        case FieldKind::List: {
            // The element accessors take a mutable list; reading through them changes nothing.
            void* list = const_cast<void*>(field);
            std::string out = "[";
            const std::size_t n = type.size(field);
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) out += ", ";
                // The element type drives the recursion, so a list of lists comes out nested, as
                // in [[1, 2], [3]].
                out += Value(*type.element, type.at(list, i));
            }
            return out + "]";
        }
    }
    return "?";
}

std::string Cell(std::string text) {
    std::string out;
    for (const char c : text) {
        // A bare bar would end the table column, so A|B is written as A\|B.
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string ComponentReference::Markdown() {
    // Has to come before the loop, which lists what the registry holds at that moment.
    RegisterGameComponents();
    std::string out;
    out += "## Component reference\n\n";
    out +=
        "Every class a scene file can name in `type`, by name. A field that a file leaves out keeps its\n"
        "default; \"none\" is a reference or asset not set. Operations are what a call (`\"operation\"`)\n"
        "can bind.\n";
    for (const engine::ComponentClass* cls : engine::ComponentRegistry::All()) {
        out += "\n### " + cls->name + "\n\n";
        if (!cls->type->operations.empty()) {
            out += "Operations:";
            bool first = true;
            for (const engine::ComponentOperation& op : cls->type->operations) {
                out += first ? " `" : ", `";
                // takesBool is tested first, then takesInt; an operation with neither is shown by
                // its bare name.
                out += op.name + (op.takesBool ? "(bool)" : op.takesInt ? "(int)" : "") + "`";
                first = false;
            }
            out += "\n\n";
        }
        if (cls->fields.empty()) {
            out += "No editor-set fields.\n";
            continue;
        }
        // The defaults are whatever a newly created object holds. f.address locates each field
        // inside this sample, which must therefore outlive the inner loop.
        const std::unique_ptr<engine::Component> sample = cls->create();
        out += "| field | type | default |\n|---|---|---|\n";
        for (const engine::FieldInfo& f : cls->fields) {
            out += "| `" + f.name + "` | " + Cell(f.type->name) + " | " + Cell(Value(*f.type, f.address(*sample))) +
                   " |\n";
        }
    }
    return out;
}

// Handles three cases: no markers appends the reference, both in order replaces what lies between
// them, and a lone marker or a reversed pair throws. The first occurrence of each marker counts,
// so the reference text itself must not contain one.
std::string ComponentReference::Splice(std::string_view document, std::string_view reference) {
    const std::size_t begin = document.find(kBegin);
    const std::size_t end = document.find(kEnd);
    std::string out;
    if (begin == std::string_view::npos && end == std::string_view::npos) {
        out = std::string(document);
        // Ends an unfinished last line, so that the newline added next leaves a blank line before
        // the marker.
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += '\n';
    } else if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
        throw std::runtime_error("the document has only one of the generated reference's two marker lines");
    } else {
        out = std::string(document.substr(0, begin));
    }
    out += kBegin;
    out += "\n\n";
    out += reference;
    out += "\n";
    out += kEnd;
    out += "\n";
    if (end != std::string_view::npos && begin != std::string_view::npos) {
        std::size_t after = end + kEnd.size();
        // One newline after the end marker is skipped because one was just written. Splicing the
        // same reference again thus gives the same document instead of adding a blank line each
        // time.
        if (after < document.size() && document[after] == '\n') ++after;
        out += document.substr(after);
    }
    return out;
}

}  // namespace arena
