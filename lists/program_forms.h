// The program's forms, each made once: found by class among the screen's forms.
#pragma once

#include "vcl/controls/forms.h"

namespace lists {

// The form of class T of this application; nullptr when there is none.
template <typename T>
T* FindForm() {
    vcl::TScreen* screen = vcl::Screen();
    for (int i = 0; i < screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<T*>(screen->Forms(i))) return f;
    return nullptr;
}

// The form of class T of this application, made when there is none yet.
template <typename T>
T* TheForm() {
    if (T* form = FindForm<T>()) return form;
    T* form = nullptr;
    vcl::Application()->CreateForm(form);
    return form;
}

}  // namespace lists
