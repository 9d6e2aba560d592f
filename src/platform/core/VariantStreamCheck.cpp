#include "platform/core/VariantStreamCheck.h"

#include <QtEndian>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

namespace {

// Type numbers as the stream of today names them (the older stream's numbers are mapped first).
enum TypeNumber : std::uint32_t {
    kBool = 1,
    kInt = 2,
    kUInt = 3,
    kLongLong = 4,
    kULongLong = 5,
    kDouble = 6,
    kChar16 = 7,
    kVariantMap = 8,
    kVariantList = 9,
    kString = 10,
    kStringList = 11,
    kByteArray = 12,
    kVariantHash = 28,
    kLong = 32,
    kShort = 33,
    kChar = 34,
    kULong = 35,
    kUShort = 36,
    kUChar = 37,
    kFloat = 38,
    kSChar = 40,
};

// The oldest stream numbered its second range of types from 128, 97 above where they are now.
constexpr std::uint32_t kOldSecondRangeStart = 128;
constexpr std::uint32_t kOldSecondRangeOffset = 97;
constexpr std::uint32_t kNullLength = 0xFFFFFFFFu;

class Walk {
public:
    Walk(QByteArrayView bytes, VariantStreamCheck::Form form) : bytes_(bytes), form_(form) {}

    QString variant(int depth)
    {
        if (depth > VariantStreamCheck::kMaxDepth) {
            return QStringLiteral("nested more than %1 deep").arg(VariantStreamCheck::kMaxDepth);
        }
        const std::optional<std::uint32_t> stored = number32();
        if (!stored) {
            return QStringLiteral("ends before its type");
        }
        std::uint32_t type = *stored;
        if (form_ == VariantStreamCheck::Form::Variant && type >= kOldSecondRangeStart) {
            type -= kOldSecondRangeOffset;
        }
        // The later stream puts a null flag after the type; its value is read whatever the flag says.
        if (form_ == VariantStreamCheck::Form::DateTime && !skip(1)) {
            return QStringLiteral("ends before its null flag");
        }
        return value(type, *stored, depth);
    }

    qsizetype left() const { return bytes_.size() - position_; }

private:
    QString value(std::uint32_t type, std::uint32_t stored, int depth)
    {
        switch (type) {
            case kBool:
            case kChar:
            case kUChar:
            case kSChar:
                return fixed(1);
            case kShort:
            case kUShort:
            case kChar16:
                return fixed(2);
            case kInt:
            case kUInt:
                return fixed(4);
            case kFloat: // a float is four bytes in the oldest stream, a double in the later one
                return fixed(form_ == VariantStreamCheck::Form::Variant ? 4 : 8);
            case kLongLong:
            case kULongLong:
            case kLong: // long integers travel as 64 bits
            case kULong:
            case kDouble:
                return fixed(8);
            case kString:
                return text();
            case kByteArray:
                return byteString();
            case kStringList:
                return list(depth, /*items are texts*/ true);
            case kVariantList:
                return list(depth, false);
            case kVariantMap:
            case kVariantHash:
                return map(depth);
            default:
                return QStringLiteral("type %1 is no kind of preference value").arg(stored);
        }
    }

    QString fixed(qsizetype size) { return skip(size) ? QString() : QStringLiteral("ends inside a number"); }

    QString text() { return lengthPrefixed(QStringLiteral("a text"), /*characters of two bytes*/ true); }
    QString byteString() { return lengthPrefixed(QStringLiteral("a byte string"), false); }

    // A length (all ones: a null value), then that many bytes.
    QString lengthPrefixed(const QString& what, bool twoByteCharacters)
    {
        const std::optional<std::uint32_t> length = number32();
        if (!length) {
            return QStringLiteral("ends before the length of %1").arg(what);
        }
        if (*length == kNullLength) {
            return {};
        }
        if (twoByteCharacters && *length % 2 != 0) {
            return QStringLiteral("%1 of %2 bytes, which is no whole number of characters").arg(what).arg(*length);
        }
        return skip(*length) ? QString() : tooLong(what, *length);
    }

    QString list(int depth, bool texts)
    {
        return items(QStringLiteral("a list"), 4, [&] { return texts ? text() : variant(depth + 1); });
    }
    QString map(int depth)
    {
        return items(QStringLiteral("a map"), 8, [&] {
            const QString wrong = text();
            return wrong.isEmpty() ? variant(depth + 1) : wrong;
        });
    }

    // A count, then that many items. The stream makes room for every announced item before reading one: the count
    // must fit in what is left, each item taking at least `itemBytes` (a length or a type number, a key and a value).
    QString items(const QString& what, qsizetype itemBytes, const std::function<QString()>& item)
    {
        const std::optional<std::uint32_t> count = number32();
        if (!count) {
            return QStringLiteral("ends before the length of %1").arg(what);
        }
        if (*count > left() / itemBytes) {
            return tooLong(what, *count);
        }
        for (std::uint32_t index = 0; index < *count; ++index) {
            const QString wrong = item();
            if (!wrong.isEmpty()) {
                return wrong;
            }
        }
        return {};
    }

    QString tooLong(const QString& what, std::uint32_t count) const
    {
        return QStringLiteral("%1 of %2 announced where %3 bytes are left").arg(what).arg(count).arg(left());
    }

    std::optional<std::uint32_t> number32()
    {
        if (left() < 4) {
            position_ = bytes_.size();
            return std::nullopt;
        }
        const std::uint32_t number = qFromBigEndian<std::uint32_t>(bytes_.data() + position_);
        position_ += 4;
        return number;
    }

    bool skip(qint64 size)
    {
        if (size > left()) {
            return false;
        }
        position_ += static_cast<qsizetype>(size);
        return true;
    }

    QByteArrayView bytes_;
    VariantStreamCheck::Form form_;
    qsizetype position_ = 0;
};

} // namespace

QString VariantStreamCheck::problem(QByteArrayView stream, Form form)
{
    Walk walk(stream, form);
    return walk.variant(0);
}

} // namespace platform
