/*
 * Implements damping, quaternion rotation and 4x4 matrices in floats. Angles enter and leave in
 * degrees and are radians only inside. Vectors are columns, so in a product the right-hand factor
 * acts first. Quaternions and matrices meet in Mat3, which ToMat3 fills for Euler angles and TRS,
 * and FromMat3 turns back for LookRotation.
 */
#include "platform/core/math.h"

namespace kestrel {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the gap limits the speed. With maxSpeed 5 and smoothTime 1, a gap of -10 becomes -5,
  // and the next line moves the working target from 10 to 5.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // output equals the target by now, so the velocity becomes 0; the test avoids dividing by a
    // zero time step.
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float deltaTime, float maxSpeed) {
  // The target is restated relative to current: from 350, a difference of 20 gives 370, not 10.
  // The result may therefore leave the range 0 to 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// Gives a pure rotation only for a unit quaternion; another length would distort the vector.
Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // A quaternion of almost no length has no direction to keep, so it becomes the identity.
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

namespace {
struct Mat3 {
  float r[3][3];
};

// Expects a unit quaternion; both callers normalise first. The columns are the rotated x, y and z
// axes.
Mat3 ToMat3(Quaternion q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Recovers a quaternion from a rotation matrix. Each branch computes one component from the
// diagonal and divides by s, four times that component, so the branches pick one that is not near
// zero. A half turn about y has the diagonal -1, 1, -1: the trace is negative, the third branch
// gives s = 4, and so y = 1 and w = 0.
Quaternion FromMat3(const Mat3& m) {
  float trace = m.r[0][0] + m.r[1][1] + m.r[2][2];
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m.r[2][1] - m.r[1][2]) / s;
    q.y = (m.r[0][2] - m.r[2][0]) / s;
    q.z = (m.r[1][0] - m.r[0][1]) / s;
  } else if (m.r[0][0] > m.r[1][1] && m.r[0][0] > m.r[2][2]) {
    float s = std::sqrt(1.0f + m.r[0][0] - m.r[1][1] - m.r[2][2]) * 2.0f;
    q.w = (m.r[2][1] - m.r[1][2]) / s;
    q.x = 0.25f * s;
    q.y = (m.r[0][1] + m.r[1][0]) / s;
    q.z = (m.r[0][2] + m.r[2][0]) / s;
  } else if (m.r[1][1] > m.r[2][2]) {
    float s = std::sqrt(1.0f + m.r[1][1] - m.r[0][0] - m.r[2][2]) * 2.0f;
    q.w = (m.r[0][2] - m.r[2][0]) / s;
    q.x = (m.r[0][1] + m.r[1][0]) / s;
    q.y = 0.25f * s;
    q.z = (m.r[1][2] + m.r[2][1]) / s;
  } else {
    float s = std::sqrt(1.0f + m.r[2][2] - m.r[0][0] - m.r[1][1]) * 2.0f;
    q.w = (m.r[1][0] - m.r[0][1]) / s;
    q.x = (m.r[0][2] + m.r[2][0]) / s;
    q.y = (m.r[1][2] + m.r[2][1]) / s;
    q.z = 0.25f * s;
  }
  return q.normalized();
}

float Wrap360(float deg) {
  float d = Mathf::Repeat(deg, 360.0f);
  // Rounding can lift a tiny negative angle to 360 itself, which is reported as 0.
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // R = Ry * Rx * Rz, so R[1][2] = -sin(x).
  Mat3 m = ToMat3(normalized());
  // Rounding may push the value slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-m.r[1][2], -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // The limit lies at about 89.7 degrees of pitch. Below it cos(x) is large enough for both atan2
  // calls to have usable arguments.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m.r[0][2], m.r[2][2]);
    ez = std::atan2(m.r[1][0], m.r[1][1]);
  } else {
    // Looking straight up or down, y and z turn about the same line and cannot be told apart. z is
    // set to 0 and y takes the whole turn.
    ey = std::atan2(-m.r[2][0], m.r[0][0]);
    ez = 0.0f;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

// Applies z first, then x, then y. eulerAngles assumes this order, so the two must change
// together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

// The axis may have any length, and a zero axis gives the identity. Half the angle goes in: 90
// degrees about y gives (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Divides the conjugate by the squared length, so the result is also right for a quaternion that
// is not normalised.
Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n < 1e-12f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation; the absolute value makes the result the smaller angle, from 0
  // to 180. A dot product of 0.707 gives 2 * 45 = 90 degrees.
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

// Builds a rotation that takes z to forward and y as near to up as possible. A zero forward gives
// the identity.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // Forward parallel to up: pick any perpendicular right.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r.Normalize();
  // up is only a hint and need not be perpendicular to forward; this recomputed axis is.
  Vector3 u = Vector3::Cross(f, r);
  Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
  return FromMat3(m);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite directions the cross product and 1 + d both vanish, so a perpendicular axis is
  // chosen for the half turn. If a lies along right, up serves instead.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Since 1 + cos and sin are in the ratio of the half angle's cos and sin, normalising suffices.
  // At 90 degrees, length 1 and w = 1 become 0.707 each.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // Negating b leaves its rotation unchanged but makes the blend take the shorter way.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For rotations less than about 3.6 degrees apart, sin(theta) nears zero and the division below
  // loses precision. Lerp is practically the same there.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also avoids dividing by zero below. For an angle of 90 and a limit of 30, t is 1/3.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// (a * b) applied to a point equals a applied to the result of b.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // The division by w gives perspective its effect. With w = 0 there is no finite point, so the
  // undivided values are returned.
  return w != 0.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// Skips the bottom row and the division, which suits matrices made by TRS but not a perspective
// projection.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, because a direction has no position. Scale still changes its
// length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Computes the inverse from cofactors divided by the determinant. Input and output use the same
// flat layout, and the formulas hold for row-major and column-major storage alike.
Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A matrix that flattens space, for example one with a zero scale, has no inverse; the
  // default-constructed matrix is returned. The limit is absolute, so a uniform scale of 1e-7,
  // with determinant 1e-21, counts as flat too.
  if (std::fabs(det) < 1e-20f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// Scaling the columns of the rotation makes scale act first, then rotation, then translation. The
// bottom row is left as the default constructor set it.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Mat3 rot = ToMat3(q.normalized());
  Matrix4x4 r;
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = rot.r[row][0] * s.x;
    r.at(row, 1) = rot.r[row][1] * s.y;
    r.at(row, 2) = rot.r[row][2] * s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Looks along +z: w becomes z, and after the division zNear lands on -1 and zFar on 1. The two
// must differ, and aspect must not be zero. A field of view of 90 degrees gives f = 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  // Entries not set below must be zero, including the last diagonal one, or w would not be exactly
  // z.
  for (float& v : r.m) v = 0.0f;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
  r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r.at(3, 2) = 1.0f;
  return r;
}

// Maps the given box to -1 to 1 on each axis without flipping z. With left 0 and right 800, x =
// 800 becomes 2 - 1 = 1. Opposite sides must differ, and the remaining entries come from the
// default constructor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = 2.0f / (zFar - zNear);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

}  // namespace kestrel
