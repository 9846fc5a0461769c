// Row numbers read from the document, or from the rows while only some are shown.
#include "grouplist/RowNumbers.h"

#include "grouplist/ElementRecord.h"

namespace grouplist {

namespace {

using Rows = std::vector<platform::ListBox::Row>;

void setDocumentRow(ControlState& s, ItemHandle h, int row)
{
    platform::XmlElement e = findElement(*s.document, h);
    if (!e.isNull())
        e.setAttribute(s.names->RowIndex, row);
}

// The filter's table of the rows shown now, made again once the rows have changed since.
const RowTable& shownRows(const ControlState& s)
{
    ControlState::RowFilter& filter = *s.rowFilter;
    const uint64_t version = s.listWindow->dataVersion();
    if (filter.shownVersion != version) {
        const Rows& rows = s.listWindow->rows();
        filter.shown = RowTable(rows.size());
        // Should a handle stand in two rows, the last is the one the document would name.
        for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
            filter.shown.add(rows[r].data, r);
        filter.shownVersion = version;
    }
    return filter.shown;
}

} // namespace

int rowNumber(const ControlState& s, ItemHandle h)
{
    if (s.rowFilter && s.listWindow)
        return shownRows(s).rowOf(h);
    const platform::XmlElement e = findElement(s, h);
    return e.isNull() ? -1 : readInt(e, attr8::RowIndex);
}

int rowNumber(const ControlState& s, const platform::XmlElement& e)
{
    if (e.isNull())
        return -1;
    if (s.rowFilter && s.listWindow)
        return shownRows(s).rowOf(readInt(e, attr8::Handle));
    return readInt(e, attr8::RowIndex);
}

void keepShownRows(ControlState& s, RowTable table)
{
    if (!s.rowFilter || !s.listWindow)
        return;
    s.rowFilter->shown = std::move(table);
    s.rowFilter->shownVersion = s.listWindow->dataVersion();
}

void rowsMoved(ControlState& s)
{
    if (s.rowFilter)
        s.rowFilter->documentBehind = true;
}

std::vector<ItemHandle> shownHandles(const ControlState& s)
{
    std::vector<ItemHandle> handles;
    if (!s.listWindow)
        return handles;
    const Rows& rows = s.listWindow->rows();
    handles.reserve(rows.size());
    for (const platform::ListBox::Row& row : rows)
        handles.push_back(row.data);
    return handles;
}

void writeRowNumbers(ControlState& s, const std::vector<ItemHandle>& numbered)
{
    if (!s.listWindow || !s.document || !s.names)
        return;
    const Rows& rows = s.listWindow->rows();
    // A handle that stands at the same row in both needs nothing. Any other the document names
    // loses its number first, and then every row that changed gets its own: the document reads
    // as the rows whichever way the elements moved.
    const auto unchanged = [&](size_t i) { return i < numbered.size() && i < rows.size() && numbered[i] == rows[i].data; };
    for (size_t i = 0; i < numbered.size(); ++i)
        if (!unchanged(i))
            setDocumentRow(s, numbered[i], -1);
    for (size_t i = 0; i < rows.size(); ++i)
        if (!unchanged(i))
            setDocumentRow(s, rows[i].data, static_cast<int>(i));
}

void catchUpDocument(ControlState& s)
{
    if (!s.rowFilter || !s.rowFilter->documentBehind)
        return;
    writeRowNumbers(s, s.rowFilter->numbered);
    s.rowFilter->numbered = shownHandles(s);
    s.rowFilter->documentBehind = false;
}

} // namespace grouplist
