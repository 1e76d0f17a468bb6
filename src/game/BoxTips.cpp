/*
 * Builds the number boxes' tool tips from the record field tables. numberBoxTip turns one field
 * into a line naming its label, name, record, host file and byte span, then adds the accepted
 * values or the caller's wording. The per-panel functions map a box index to a field name of the
 * right record type.
 */
#include "game/BoxTips.h"

#include "data/HostFiles.h"
#include "data/Records.h"
#include "game/GameKinds.h"

namespace orvanel {

QString numberBoxTip(const RecordTable& table, QStringView fieldName, const QString& shownAs)
{
    const FieldSpec* field = table.field(fieldName);
    if (!field)
        return {};
    // The object name is lowercased, with " record" added unless already there: "Planet" gives
    // "planet record".
    QString record = table.objectName.toLower();
    if (!record.endsWith(QLatin1String("record")))
        record += QStringLiteral(" record");
    // The last byte is offset plus width less one: offset 7, width 2 gives bytes 7 to 8.
    const QString where = QStringLiteral("%1: the field %2 of the %3 in %4 (bytes %5 to %6 of the record).")
                              .arg(field->label, field->name, record, hostFileName(table.file))
                              .arg(field->offset)
                              .arg(field->offset + field->width - 1);
    const QString takes = shownAs.isEmpty() ? QStringLiteral("Takes %1.").arg(acceptedValues(*field)) : shownAs;
    return where + QLatin1Char('\n') + takes;
}

QString stormBoxTip(int index)
{
    static const char16_t* const fields[] = {u"X", u"Y", u"Heading", u"Voltage", u"Radius"};
    if (index < 0 || index > 4)
        return {};
    return numberBoxTip<IonStormRecord>(fields[index]);
}

QString minesBoxTip(int index)
{
    static const char16_t* const fields[] = {u"X", u"Y", u"Units"};
    if (index < 1 || index > 3)
        return {};
    // Index 1 is X, so the array is read at index - 1.
    return numberBoxTip<MinefieldRecord>(fields[index - 1]);
}

QString markerBoxTip(int index)
{
    if (index == 2)
        return numberBoxTip<MarkerRecord>(u"X");
    if (index == 3)
        return numberBoxTip<MarkerRecord>(u"Y");
    return {};
}

std::array<QString, 3> markerExtraTips(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::JumpGate:
        return {numberBoxTip<JumpGateRecord>(u"GateId"), numberBoxTip<JumpGateRecord>(u"Owner"),
                numberBoxTip<JumpGateRecord>(u"Damage")};
    case MarkerKind::Asteroid:
        return {numberBoxTip<AsteroidRecord>(u"Heading"), numberBoxTip<AsteroidRecord>(u"Warp"),
                numberBoxTip<AsteroidRecord>(u"Mass")};
    // Any other kind gets three empty tips.
    default:
        return {};
    }
}

} // namespace orvanel
