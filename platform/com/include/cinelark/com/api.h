// Export marker of the component model library.
//
// Everything the library offers to other libraries carries CINELARK_COM_API; the
// library is built with hidden visibility, so nothing else leaks out.
#pragma once

#define CINELARK_COM_API __attribute__((visibility("default")))
