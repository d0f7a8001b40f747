// One element of a greeting script: a name, a text value and ordered children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kimbo {

// True when two element names are equal with the case of the letters A to Z ignored.
bool namesEqual(std::string_view a, std::string_view b);

class ScriptElement
{
public:
    explicit ScriptElement(std::string name = {}, std::string value = {});
    ~ScriptElement(); // releases deep trees without recursion
    ScriptElement(const ScriptElement&) = delete;
    ScriptElement& operator=(const ScriptElement&) = delete;

    // Elements live in ScriptElementPool: loading thousands of lines costs few allocations.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& value() const { return m_value; }
    void setValue(std::string value) { m_value = std::move(value); }

    std::size_t childCount() const { return m_children.size(); }
    // The child at a zero-based position below childCount().
    ScriptElement& childAt(std::size_t index) { return *m_children.at(index); }
    const ScriptElement& childAt(std::size_t index) const { return *m_children.at(index); }
    // The first child whose name equals `name` with the case of letters ignored; nullptr when
    // there is none. Nothing is created.
    const ScriptElement* findChild(std::string_view name) const;
    ScriptElement* findChild(std::string_view name);

    // Appends a child after the existing ones and returns it.
    ScriptElement& addChild(std::string name);
    ScriptElement& addText(std::string name, std::string value);
    ScriptElement& addInteger(std::string name, std::int64_t value);
    ScriptElement& addBoolean(std::string name, bool value);
    void removeChildren();

    // The value read as a whole number (-1 for text that is none) or a boolean (false for text
    // that is none); see ValueText.h.
    std::int64_t asInteger() const;
    bool asBoolean() const;

private:
    friend class ScriptReader; // fills names, values and children in place while loading

    std::string m_name;
    std::string m_value;
    std::vector<std::unique_ptr<ScriptElement>> m_children;
};

} // namespace kimbo
