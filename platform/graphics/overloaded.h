// SPDX-License-Identifier: MIT
// One visitor out of several lambdas, for std::visit over the operation
// kinds: a kind without a matching lambda fails to compile.
#pragma once

namespace platform::graphics {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace platform::graphics
