#pragma once

#include "devices/command/CommandTable.h"

#include <QByteArrayView>

#include <concepts>
#include <cstdint>
#include <optional>

// Signs a family's devices put on their replies beside the replies' values, the same way on every
// reply (a conference camera's write-error marker). The family reads them once, from the report,
// into its own notice type; a session of the family hands them out (FamilySession<E>::onNotice)
// before the reply's value reaches its handlers. A family that has notices specialises
// FamilyNotices for its settings, next to its table:
//
//   template <>
//   struct devices::FamilyNotices<conference::Setting> {
//       using Notice = conference::WriteErrorNotice;
//       static std::optional<Notice> read(QByteArrayView report);
//   };
//
// A family without them keeps the empty primary template, so a page of that family has no
// onNotice to call: a speakerphone page cannot subscribe to a conference notice.
//
// Threads: read() may be called from any thread; it keeps no state.
namespace devices {

template <SettingEnum E>
struct FamilyNotices {
};

template <class E>
concept HasNotices = SettingEnum<E> && requires(QByteArrayView report)
{
    typename FamilyNotices<E>::Notice;
    {
        FamilyNotices<E>::read(report)
        } -> std::same_as<std::optional<typename FamilyNotices<E>::Notice>>;
};

// What a notice's handler makes of the reply the notice rode on.
enum class NoticedReply : std::uint8_t {
    Read,    // read as usual: its value reaches the handlers by setting
    Dropped, // no value: the handlers by setting do not receive it (onReply and waiting calls still do)
};

} // namespace devices
