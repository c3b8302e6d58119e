#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <type_traits>

// Hash combination for the value records. qHashMulti cannot see overloads for
// std types declared after Qt's headers, so the records fold their fields here.
namespace Hashing {

// The usual boost-style mix; Qt keeps its own in a private namespace.
inline size_t mix(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}

inline size_t of(const QString &v, size_t seed) { return qHash(v, seed); }
inline size_t of(bool v, size_t seed) { return qHash(v, seed); }
inline size_t of(qint64 v, size_t seed) { return qHash(v, seed); }
inline size_t of(double v, size_t seed) { return qHash(v, seed); }
inline size_t of(std::chrono::microseconds v, size_t seed) { return qHash(qint64(v.count()), seed); }

template <typename E>
    requires std::is_enum_v<E>
inline size_t of(E v, size_t seed)
{
    return qHash(static_cast<int>(v), seed);
}

template <typename T>
inline size_t of(const T &v, size_t seed)
    requires(!std::is_enum_v<T> && requires { qHash(v, seed); })
{
    return qHash(v, seed);
}

template <typename T>
inline size_t of(const std::optional<T> &v, size_t seed)
{
    return v ? of(*v, seed ^ 0x9e3779b9u) : qHash(0, seed);
}

template <typename T>
inline size_t of(const QList<T> &list, size_t seed)
{
    size_t h = qHash(list.size(), seed);
    for (const T &item : list)
        h = mix(h, of(item, seed));
    return h;
}

template <typename... Fields>
inline size_t combine(size_t seed, const Fields &...fields)
{
    size_t h = seed;
    ((h = mix(h, of(fields, seed))), ...);
    return h;
}

} // namespace Hashing
