/*
 * Finds a record table's fields by name, maps each host file to its record table, and turns a
 * field's name, offset, width and kind into plain FieldSpec data. Each table is built once, on
 * first use, into a static local. fieldTableOf collects every record kind's table by its file,
 * then adds the EXTMINES.HST table.
 */
#include "data/FieldTables.h"

#include <map>

namespace orvanel {

int RecordTable::indexOf(QStringView name) const
{
    // A linear scan: with two fields of one name, the first in file order wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name == name)
            return i;
    return -1;
}

const FieldSpec* RecordTable::field(QStringView name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &fields.at(i);
}

const RecordTable& extraMinefieldTable()
{
    // Record 1 would lie 500 records before the file's start, so that the
    // file's first record is minefield 501.
    static const RecordTable table = [] {
        RecordTable t = fieldTable<MinefieldRecord>();
        t.file = HostFile::ExtMines;
        t.firstRecordAt = -MinesFileMinefields * MinefieldRecord::Size;
        return t;
    }();
    return table;
}

const RecordTable* fieldTableOf(HostFile file)
{
    static const std::map<HostFile, const RecordTable*> byFile = [] {
        std::map<HostFile, const RecordTable*> m;
        forEachRecordKind([&]<class R>() { m[R::File] = &fieldTable<R>(); });
        // Assigned after the walk, so this table replaces any record kind whose File is ExtMines.
        m[HostFile::ExtMines] = &extraMinefieldTable();
        return m;
    }();
    const auto it = byFile.find(file);
    return it == byFile.end() ? nullptr : it->second;
}

namespace detail {

FieldSpec fieldSpec(const FieldName& name, int offset, int width, FieldKind kind, FieldRange range)
{
    FieldSpec f;
    f.name = QString::fromLatin1(name.name);
    f.label = QString::fromLatin1(name.label);
    // Element 3 of "HullStorage", label "Hull Stock", gives "HullStorage(3)" and "Hull Stock 3".
    if (name.element > 0) {
        f.name += QStringLiteral("(%1)").arg(name.element);
        f.label += QStringLiteral(" %1").arg(name.element);
    }
    f.offset = offset;
    f.width = width;
    f.kind = kind;
    f.range = range;
    return f;
}

FieldSpec rawSpec(int offset, int width)
{
    FieldSpec f;
    f.name = QStringLiteral("Raw%1").arg(offset);
    // Offset 83 and width 2 give "Raw83" and "bytes 83 to 84".
    f.label = QStringLiteral("bytes %1 to %2").arg(offset).arg(offset + width - 1);
    f.offset = offset;
    f.width = width;
    f.kind = FieldKind::Raw;
    return f;
}

} // namespace detail

} // namespace orvanel
