#include "model/segments.h"

void CURVE::InflectionCoefficients(double out[3]) const {
  double cx = double(p1.x) - p0.x, cy = double(p1.y) - p0.y;
  double bx = double(p2.x) - 2.0 * p1.x + p0.x, by = double(p2.y) - 2.0 * p1.y + p0.y;
  double ax = double(p3.x) - 3.0 * p2.x + 3.0 * p1.x - p0.x;
  double ay = double(p3.y) - 3.0 * p2.y + 3.0 * p1.y - p0.y;
  out[0] = bx * ay - by * ax;
  out[1] = ax * cy - ay * cx;
  out[2] = cx * by - cy * bx;
}
