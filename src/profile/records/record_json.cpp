/*
 * Turns keys, key sets and geometry into JSON. A key becomes an object of its fields, with the
 * numeric fields widened to qint64 and stCombo written as an integer array. A key set becomes an
 * array in key order, and rectangles and points become plain arrays.
 */
#include "profile/records/record_json.h"

namespace zorvan {

QJsonObject KeyToJson(const KeyAssignment& key)
{
    return QJsonObject{{QStringLiteral("dwFunID"), qint64(key.dwFunID)},
                       {QStringLiteral("matrix"), qint64(key.matrix)},
                       {QStringLiteral("dwMacroID"), qint64(key.dwMacroID)},
                       {QStringLiteral("stCombo"), IntsToJson(key.stCombo)},
                       {QStringLiteral("dwParameter"), qint64(key.dwParameter)}};
}

QJsonArray KeySetToJson(const KeyAssignment (&keys)[kKeysPerSet])
{
    QJsonArray array;
    for (const KeyAssignment& k : keys)
        array.append(KeyToJson(k));
    return array;
}

QJsonArray RectToJson(const Rect& r)
{
    // The order is left, top, right, bottom, and a reader must follow it.
    return QJsonArray{r.left, r.top, r.right, r.bottom};
}

QJsonArray PointToJson(const Point& p)
{
    return QJsonArray{p.x, p.y};
}

}  // namespace zorvan
