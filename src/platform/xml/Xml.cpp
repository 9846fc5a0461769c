#include "Xml.h"

#include "XmlDocumentData.h"
#include "XmlTree.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

pugi::xml_node nodeOf(void* node)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
}

// The attribute's text as a number: decimal text, surrounding blanks allowed; anything else
// (missing, empty, words, hexadecimal, infinities) is 0. from_chars ignores the C locale, so a
// desktop locale with a decimal comma cannot change what "1.5" means.
double parseNumber(const char* text)
{
    std::string_view v(text);
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = v.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return 0;
    v = v.substr(first, v.find_last_not_of(blanks) - first + 1);
    // from_chars accepts no leading plus, so "+5" loses it and reads as 5. "+-5" keeps it and ends
    // as 0 instead of passing for -5.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-')
        v.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be consumed: "12px" stops at the p and "0x1F" at the x, and both give 0.
    // The isfinite test is needed because from_chars itself accepts "inf" and "nan".
    if (error != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        return 0;
    return value;
}

pugi::xml_attribute attributeForWriting(pugi::xml_node node, const char* name)
{
    // Reusing an attribute that is already there keeps a second write from adding a duplicate
    // name.
    pugi::xml_attribute a = node.attribute(name);
    return a ? a : node.append_attribute(name);
}

// Writes text as UTF-8 byte for byte as QString::toUtf8 does (a lone surrogate becomes '?'),
// into out, which has room for three bytes per UTF-16 unit; returns the end.
char* utf8Into(QStringView text, char* out)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            // A pair takes two units and gives four bytes, within the three per unit that the
            // caller reserves: D83D DE00 becomes F0 9F 98 80. The test p < end above keeps a high
            // surrogate in last place from reading past the text.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

// Stores value as the attribute's UTF-8 text. Values that fit (nearly all: names, numbers,
// addresses) are converted on the stack; a QByteArray each would be an allocation and a free
// for every attribute of every item.
void setUtf8Value(pugi::xml_attribute a, const QString& value)
{
    constexpr qsizetype StackUnits = 256;
    if (value.size() <= StackUnits) {
        char buffer[StackUnits * 3];
        const char* end = utf8Into(value, buffer);
        // The buffer has no terminating zero, so the length must go along.
        a.set_value(buffer, size_t(end - buffer));
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    a.set_value(utf8.constData(), size_t(utf8.size()));
}

// Collects the output in one string, since pugixml may deliver it in several pieces.
struct Utf8Writer : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

// ---- XmlElement -------------------------------------------------------------------------

bool XmlElement::isNull() const
{
    return node_ == nullptr || doc_ == nullptr;
}

QString XmlElement::tagName() const
{
    return isNull() ? QString() : QString::fromUtf8(nodeOf(node_).name());
}

QString XmlElement::attributeText(const char* utf8Name) const
{
    if (isNull())
        return {};
    // A missing attribute reads as empty text, just like one that is present but empty;
    // hasAttribute tells them apart.
    return QString::fromUtf8(nodeOf(node_).attribute(utf8Name).value());
}

double XmlElement::attributeNumber(const char* utf8Name) const
{
    if (isNull())
        return 0;
    return parseNumber(nodeOf(node_).attribute(utf8Name).value());
}

void XmlElement::setAttribute(const char* utf8Name, const QString& value)
{
    if (isNull())
        return;
    setUtf8Value(attributeForWriting(nodeOf(node_), utf8Name), value);
}

void XmlElement::setAttribute(const char* utf8Name, int32_t value)
{
    if (isNull())
        return;
    attributeForWriting(nodeOf(node_), utf8Name).set_value(static_cast<int>(value));
}

namespace {

const char* nameText(void* entry)
{
    // Returns the name as stored in the entry's own attribute, not a copy, so that findNamed can
    // match by address.
    return pugi::xml_attribute(static_cast<XmlDocumentData::NameEntry*>(entry)->empty).name();
}

// The attribute called name. Attributes appended through the interned name share its address,
// which spares comparing the text; the others (written by name, with their own copy, or
// interned in another document) compare equal as text. The walk goes in from both ends, since
// the names read and written most (handle, row number) stand first and last.
pugi::xml_attribute findNamed(pugi::xml_node node, const char* name)
{
    pugi::xml_attribute front = node.first_attribute();
    pugi::xml_attribute back = node.last_attribute();
    const auto named = [name](pugi::xml_attribute a) {
        return a.name() == name || std::strcmp(a.name(), name) == 0;
    };
    while (front) {
        if (named(front))
            return front;
        if (named(back))
            return back;
        // The walk ends when both ends meet (odd count) or stand side by side (even count). With
        // four attributes the order is 1, 4, 2, 3; without this stop the ends would cross and test
        // attributes again.
        if (front == back || front.next_attribute() == back)
            break;
        front = front.next_attribute();
        back = back.previous_attribute();
    }
    return {};
}

} // namespace

bool XmlElement::appendOwnAttribute(const XmlName& name, int32_t value)
{
    if (isNull() || name.isNull())
        return false;
    // Only the value is rewritten: the name is shared as on any other attribute (a copy of it
    // on every item was 24 bytes an item for nothing).
    const auto* entry = static_cast<const XmlDocumentData::NameEntry*>(name.entry_);
    pugi::xml_attribute a = nodeOf(node_).append_copy(pugi::xml_attribute(entry->empty));
    a.set_value(static_cast<int>(value));
    return bool(a);
}

double XmlElement::attributeNumber(const XmlName& name) const
{
    if (isNull() || name.isNull())
        return 0;
    return parseNumber(findNamed(nodeOf(node_), nameText(name.entry_)).value());
}

void XmlElement::setAttribute(const XmlName& name, int32_t value)
{
    if (isNull() || name.isNull())
        return;
    const char* text = nameText(name.entry_);
    // The search comes first because appendAttribute does not check for duplicates.
    pugi::xml_attribute a = findNamed(nodeOf(node_), text);
    if (a)
        a.set_value(static_cast<int>(value));
    else
        appendAttribute(name, value);
}

bool XmlElement::appendAttribute(const XmlName& name, const QString& value)
{
    if (isNull() || name.isNull())
        return false;
    // Copying an attribute shares the strings that pugixml parsed in place in the same
    // document, and copies them otherwise.
    const auto* entry = static_cast<const XmlDocumentData::NameEntry*>(name.entry_);
    pugi::xml_attribute a = nodeOf(node_).append_copy(pugi::xml_attribute(entry->empty));
    // An empty value needs no write; the copy keeps the value of the entry's attribute.
    if (!value.isEmpty())
        setUtf8Value(a, value);
    return bool(a);
}

bool XmlElement::appendAttribute(const XmlName& name, int32_t value)
{
    if (isNull() || name.isNull())
        return false;
    auto* entry = static_cast<XmlDocumentData::NameEntry*>(name.entry_);
    // A ready attribute holding this name and value is looked up only if the name was interned in
    // this element's document. When there is none, the copy below gets the number written into it.
    if (name.doc_ == doc_)
        if (const pugi::xml_attribute shared = doc_->internedValue(*entry, value))
            return bool(nodeOf(node_).append_copy(shared));
    pugi::xml_attribute a = nodeOf(node_).append_copy(pugi::xml_attribute(entry->empty));
    a.set_value(static_cast<int>(value));
    return bool(a);
}

QString XmlElement::attributeText(const QString& name) const
{
    // The temporary UTF-8 array lives until the full expression ends, so its pointer stays valid
    // throughout the call.
    return attributeText(name.toUtf8().constData());
}

double XmlElement::attributeNumber(const QString& name) const
{
    return attributeNumber(name.toUtf8().constData());
}

bool XmlElement::attributeIs(const char* utf8Name, const char* utf8Value) const
{
    if (isNull() || !utf8Value)
        return false;
    const pugi::xml_attribute a = nodeOf(node_).attribute(utf8Name);
    // The attribute must exist: a missing one does not match even an empty utf8Value.
    return a && std::strcmp(a.value(), utf8Value) == 0;
}

bool XmlElement::hasAttribute(const QString& name) const
{
    return !isNull() && nodeOf(node_).attribute(name.toUtf8().constData());
}

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    setAttribute(name.toUtf8().constData(), value);
}

void XmlElement::setAttribute(const QString& name, int32_t value)
{
    setAttribute(name.toUtf8().constData(), value);
}

int XmlElement::childCount() const
{
    return isNull() ? 0 : doc_->children.count(nodeOf(node_));
}

XmlElement XmlElement::child(int index) const
{
    if (isNull())
        return {};
    pugi::xml_node c = doc_->children.at(nodeOf(node_), index);
    return c ? XmlElement(doc_, c.internal_object()) : XmlElement();
}

XmlElement XmlElement::parent() const
{
    if (isNull())
        return {};
    pugi::xml_node p = nodeOf(node_).parent();
    // The root's parent is the document node, not an element, and a detached element's parent is
    // the internal holder; both count as having no parent.
    if (!p || p.type() != pugi::node_element || doc_->isDetachedHolder(p))
        return {};
    return XmlElement(doc_, p.internal_object());
}

// Moves the child from wherever it hangs, without copying it. Both elements must belong to the
// same document.
bool XmlElement::appendChild(const XmlElement& child)
{
    if (isNull() || child.isNull() || child.doc_ != doc_)
        return false;
    return doc_->moveUnder(nodeOf(node_), nodeOf(child.node_));
}

bool XmlElement::removeChild(const XmlElement& child)
{
    if (isNull() || child.isNull() || child.doc_ != doc_)
        return false;
    pugi::xml_node c = nodeOf(child.node_);
    // Only a direct child is removed; a deeper descendant gives false and stays.
    if (c.parent() != nodeOf(node_))
        return false;
    // Elements that still point at this node or below it must not be used afterwards: isNull
    // checks the pointers, not whether the node still exists.
    doc_->destroy(c);
    return true;
}

// ---- XmlDocument ------------------------------------------------------------------------

XmlDocument::XmlDocument() : d_(std::make_unique<XmlDocumentData>()) {}

// Defined here, where XmlDocumentData is a complete type, as unique_ptr needs in order to delete
// it.
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::createElement(const QString& tag)
{
    return createElement(tag.toUtf8().constData());
}

XmlElement XmlDocument::createElement(const char* utf8Tag)
{
    if (!utf8Tag || !*utf8Tag)
        return {};
    pugi::xml_node e = d_->detached.append_child(utf8Tag);
    if (!e)
        return {};
    d_->index.prefetch(utf8Tag);
    // The holder's child list has just grown, so the cache is told at once.
    d_->children.childAppended(d_->detached);
    return XmlElement(d_.get(), e.internal_object());
}

XmlName XmlDocument::name(const char* utf8Name)
{
    XmlDocumentData::NameEntry* entry = d_->internName(utf8Name);
    return entry ? XmlName(d_.get(), entry) : XmlName();
}

bool XmlDocument::setRoot(const XmlElement& element)
{
    if (element.isNull() || element.doc_ != d_.get())
        return false;
    pugi::xml_node node = nodeOf(element.node_);
    // Setting the same root again must stop here, or the code below would destroy the very node it
    // is keeping.
    if (node == d_->root)
        return true;
    // Lift the new root to the top first: it may lie inside the old root, which is freed.
    if (!d_->moveUnder(d_->doc, node))
        return false;
    if (d_->root)
        d_->destroy(d_->root);
    d_->root = node;
    // Elements may have been built while detached, so the whole subtree is entered in the index,
    // not just its top node.
    forEachInSubtree(node, [this](pugi::xml_node n) { d_->index.add(n); });
    return true;
}

XmlElement XmlDocument::root() const
{
    return d_->root ? XmlElement(d_.get(), d_->root.internal_object()) : XmlElement();
}

XmlElement XmlDocument::element(const char* utf8Tag) const
{
    if (!utf8Tag)
        return {};
    // The search is tied to the current root, so an element that is still detached is not a result
    // to count on.
    pugi::xml_node n = d_->index.find(std::string_view(utf8Tag), d_->root);
    return n ? XmlElement(d_.get(), n.internal_object()) : XmlElement();
}

XmlElement XmlDocument::element(const QString& tag) const
{
    return element(tag.toUtf8().constData());
}

QString XmlDocument::toString() const
{
    if (!d_->root)
        return {};
    Utf8Writer out;
    // Printing starts at the root node in raw format, so the text has no added indentation or line
    // breaks and no XML declaration.
    d_->root.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(out.text.data(), qsizetype(out.text.size()));
}

} // namespace platform
