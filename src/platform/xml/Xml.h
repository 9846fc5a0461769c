#pragma once
// A small W3C-DOM-shaped XML document over pugixml, as the list control needs it.
// Elements are light references; a default-constructed element is null.
// The document keeps an index from tag name to elements so that finding the element of a tag
// never scans the tree.
//
// Lifetime: an element lives as long as its document. removeChild frees the child and its
// subtree, and setRoot frees the earlier document element: every XmlElement that still refers
// to a freed element dangles and must not be used. Elements created but never appended live
// until the document goes.

#include <QString>
#include <memory>

namespace platform {

class XmlDocument;
struct XmlDocumentData;

// An attribute name that its document holds once (XmlDocument::name). Elements filled through
// it share that copy, where a name given as text is copied into every element: with 16
// attributes on each of 100,000 items the copies were a fifth of the document's memory. Empty
// texts and small numbers (-1 to 99) are shared the same way.
// Valid while its document lives; used on another document's element, it is copied there.
class XmlName {
public:
    XmlName() = default;
    bool isNull() const { return entry_ == nullptr; }

private:
    friend class XmlElement;
    friend class XmlDocument;
    XmlName(const XmlDocumentData* doc, void* entry) : doc_(doc), entry_(entry) {}
    const XmlDocumentData* doc_ = nullptr;
    void* entry_ = nullptr;                               // XmlDocumentData::NameEntry*
};

class XmlElement {
public:
    XmlElement() = default;

    bool isNull() const;
    QString tagName() const;

    QString attributeText(const QString& name) const;     // "" when missing
    double attributeNumber(const QString& name) const;    // 0 when missing or not a number
    bool hasAttribute(const QString& name) const;
    // Whether the attribute is there and reads exactly utf8Value, without making a QString.
    bool attributeIs(const char* utf8Name, const char* utf8Value) const;
    void setAttribute(const QString& name, const QString& value);
    void setAttribute(const QString& name, int32_t value); // stored as decimal text
    // The same with a UTF-8 name, for hot paths that should not convert the name per call.
    QString attributeText(const char* utf8Name) const;
    double attributeNumber(const char* utf8Name) const;
    void setAttribute(const char* utf8Name, const QString& value);
    void setAttribute(const char* utf8Name, int32_t value);
    // Adds an attribute after the last one without first looking for one of the same name: the
    // way to fill an element just made by createElement, where looking would only find nothing
    // and costs a string comparison per attribute already written. The caller vouches that the
    // element has no attribute of this name yet; one written twice would appear twice.
    // False when the element or the name is null.
    bool appendAttribute(const XmlName& name, const QString& value);
    bool appendAttribute(const XmlName& name, int32_t value);
    // The same for an attribute that is rewritten again and again (a row number). pugixml
    // never rewrites a shared text in place but allocates a new one each time, so such an
    // attribute gets its own copy of the value, whose buffer rewrites reuse; its name is shared.
    bool appendOwnAttribute(const XmlName& name, int32_t value);
    // Reading and rewriting by an interned name, for loops over every element: attributes
    // written through the name are mostly found by comparing pointers instead of strings.
    double attributeNumber(const XmlName& name) const;
    void setAttribute(const XmlName& name, int32_t value);

    int childCount() const;
    XmlElement child(int index) const;                    // null when out of range
    XmlElement parent() const;                            // null for the root and detached elements

    // Appends child as the last child; a detached child (fresh from createElement) or one
    // moved from elsewhere in the same document. False when either is null.
    bool appendChild(const XmlElement& child);
    // Takes child and its subtree out of the tree (and out of the tag index). False when
    // child is not a child of this element.
    bool removeChild(const XmlElement& child);

    bool operator==(const XmlElement& o) const { return node_ == o.node_ && doc_ == o.doc_; }

private:
    friend class XmlDocument;
    XmlElement(XmlDocumentData* doc, void* node) : doc_(doc), node_(node) {}
    XmlDocumentData* doc_ = nullptr;
    void* node_ = nullptr;                                // pugi::xml_node_struct*
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // A new element outside the tree; it joins the tree (and the tag index) when appended.
    XmlElement createElement(const QString& tag);
    XmlElement createElement(const char* utf8Tag);
    // The document's own copy of an attribute name, made on first use; null when utf8Name is
    // not an XML name.
    XmlName name(const char* utf8Name);
    // Makes element the document element, replacing any earlier one.
    bool setRoot(const XmlElement& element);

    XmlElement root() const;                              // the document element, or null
    XmlElement element(const QString& tag) const;         // first in document order, or null
    XmlElement element(const char* utf8Tag) const;
    // The whole document as XML text on one line, without an XML declaration.
    QString toString() const;
    // UTF-8 with an XML declaration, one element per line. A file is replaced only once it has
    // been written completely, so a failed save leaves an earlier file as it was; a device
    // (/dev/null) is written to directly. False, with the reason in error, on failure.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    std::unique_ptr<XmlDocumentData> d_;
};

} // namespace platform
