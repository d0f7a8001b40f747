// One element of a greeting script: name, value, children, and the typed views of the value.
#include "ScriptElement.h"

#include "ScriptElementPool.h"
#include "ValueText.h"

#include <iterator>

namespace kimbo {

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool namesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

ScriptElement::ScriptElement(std::string name, std::string value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

ScriptElement::~ScriptElement()
{
    // A tree a million levels deep would overflow the stack if every element destroyed its
    // children recursively; the descendants are moved into one list instead, and each is
    // destroyed only once it has no children left.
    if (m_children.empty())
        return;
    std::vector<std::unique_ptr<ScriptElement>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<ScriptElement> element = std::move(pending.back());
        pending.pop_back();
        auto& children = element->m_children;
        if (children.size() > pending.size())
            children.swap(pending); // keeps the longer list in place instead of copying it
        pending.insert(pending.end(), std::make_move_iterator(children.begin()),
                       std::make_move_iterator(children.end()));
        children.clear();
    }
}

void* ScriptElement::operator new(std::size_t size)
{
    return ScriptElementPool::allocate(size);
}

void ScriptElement::operator delete(void* memory, std::size_t size) noexcept
{
    ScriptElementPool::release(memory, size);
}

const ScriptElement* ScriptElement::findChild(std::string_view name) const
{
    for (const auto& child : m_children) {
        if (namesEqual(child->m_name, name))
            return child.get();
    }
    return nullptr;
}

ScriptElement* ScriptElement::findChild(std::string_view name)
{
    return const_cast<ScriptElement*>(std::as_const(*this).findChild(name));
}

ScriptElement& ScriptElement::addChild(std::string name)
{
    return addText(std::move(name), {});
}

ScriptElement& ScriptElement::addText(std::string name, std::string value)
{
    m_children.push_back(std::make_unique<ScriptElement>(std::move(name), std::move(value)));
    return *m_children.back();
}

ScriptElement& ScriptElement::addInteger(std::string name, std::int64_t value)
{
    return addText(std::move(name), integerToText(value));
}

ScriptElement& ScriptElement::addBoolean(std::string name, bool value)
{
    return addText(std::move(name), booleanToText(value));
}

void ScriptElement::removeChildren()
{
    // Moving the children into a temporary element lets its destructor free them without
    // recursion.
    ScriptElement doomed;
    doomed.m_children = std::move(m_children);
    m_children.clear();
}

std::int64_t ScriptElement::asInteger() const
{
    return integerFromText(m_value);
}

bool ScriptElement::asBoolean() const
{
    return booleanFromText(m_value);
}

} // namespace kimbo
