#pragma once
// Vector maths shared by the engine and the game: 32-bit float vectors,
// rotations as unit quaternions and colours. Positions are metres, y is up and
// forward is +z. Euler angles are degrees, applied Z, then X, then Y
// (q = qy * qx * qz), and read back in 0..360. Trigonometry goes through the
// portable functions, so a rotation has the same bits on every build.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/PortableMath.h"

namespace ty {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}
inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}
inline Vec3 Normalize(Vec3 v) {
    float len = Length(v);
    return len > 1e-20f ? v / len : Vec3{};
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
};

// Hamilton product: (a * b) rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Quat Conjugate(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}
inline float Norm(Quat q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}
inline Quat Normalize(Quat q) {
    float n = Norm(q);
    return n > 1e-20f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat::Identity();
}
inline Quat Inverse(Quat q) {
    float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n2 <= 1e-30f) return Quat::Identity();
    return {-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2};
}
constexpr float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// v rotated by the unit rotation q: q * (0, v) * q^-1, in its expanded form.
constexpr Vec3 Rotate(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
constexpr Vec3 operator*(Quat q, Vec3 v) {
    return Rotate(q, v);
}

inline Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = Normalize(axis);
    float half = degrees * kDegToRad * 0.5f;
    float s = portable::Sinf(half);
    return {a.x * s, a.y * s, a.z * s, portable::Cosf(half)};
}

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
inline Quat FromEuler(Vec3 deg) {
    return AngleAxis(deg.y, Vec3::Up()) * AngleAxis(deg.x, Vec3::Right()) *
           AngleAxis(deg.z, Vec3::Forward());
}
inline Quat FromEuler(float x, float y, float z) {
    return FromEuler(Vec3{x, y, z});
}

inline float WrapDegrees360(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Euler angles (degrees, each in 0..360) of a rotation, inverse of FromEuler.
inline Vec3 ToEuler(Quat q) {
    q = Normalize(q);
    // Rotation matrix entries of R = Ry * Rx * Rz that determine the angles.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = portable::Asinf(sx);
        ey =
            portable::Atan2f(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez =
            portable::Atan2f(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: x is +-90 degrees; fold z into y.
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = portable::Atan2f(-m20, m00);
        ez = 0;
    }
    return {WrapDegrees360(ex * kRadToDeg), WrapDegrees360(ey * kRadToDeg),
            WrapDegrees360(ez * kRadToDeg)};
}

// Rotation whose +z axis points along forward and whose +y axis lies in the
// plane of forward and up. A zero forward gives the identity.
inline Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up()) {
    Vec3 f = Normalize(forward);
    if (Dot(f, f) < 1e-12f) return Quat::Identity();
    Vec3 r = Cross(up, f);
    if (Dot(r, r) < 1e-12f) {
        // forward is parallel to up: pick any perpendicular right axis.
        r = Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
    }
    r = Normalize(r);
    Vec3 u = Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

inline Quat Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return Normalize(r);
    }
    float theta = portable::Acosf(d);
    float s = portable::Sinf(theta);
    float wa = portable::Sinf((1 - t) * theta) / s;
    float wb = portable::Sinf(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Angle in degrees between two rotations.
inline float AngleBetween(Quat a, Quat b) {
    float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    return 2.0f * portable::Acosf(d) * kRadToDeg;
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Rgba&) const = default;
    constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

constexpr Rgba Lerp(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A position, rotation and scale.
struct Pose {
    Vec3 position;
    Quat rotation;
};

}  // namespace ty
