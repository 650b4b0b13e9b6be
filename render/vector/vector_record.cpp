// The vector record's end points, set at capture and again after a join.
#include "render/vector/vector_record.h"

namespace orvale::render {

void SetEndpoints(VectorRecord& record) {
    if (record.Points.empty()) return;
    const POINTFIX& first = record.Points.front();
    const POINTFIX& last = record.Points.back();
    record.Start = {RoundFix(first.x) + record.Origin.x, RoundFix(first.y) + record.Origin.y};
    record.End = record.Closed() ? record.Start
                                 : POINTL{RoundFix(last.x) + record.Origin.x, RoundFix(last.y) + record.Origin.y};
}

}  // namespace orvale::render
