// How the windows draw: on graphics hardware, or with Qt's software renderer where there is none.
#pragma once

namespace nestrel {

// Where OpenGL is only emulated on the processor (llvmpipe and its kin, as under Xvfb or in a
// virtual machine), the web engine's pages are drawn with Qt's software renderer: drawing through
// the emulation made a 4K overlay three times slower and took hundreds of megabytes more. Call
// after the application object exists and before any window; QT_QUICK_BACKEND, when set, wins.
void chooseRenderer();

}  // namespace nestrel
