#!/usr/bin/env python3
"""A window of rendered text for the reading tests, drawn with Tk in a sans font of a given pixel
size, titled "text-window", asked for at a place (the window manager adds its frame around it).
Writes "ready" once it is on screen.

  text_window.py LAYOUT COLOURS SIZE X Y
      LAYOUT   paragraph | dialog
      COLOURS  dark-on-light | light-on-dark
      SIZE     the font's size in pixels (11 to 16)

The texts are TEXTS[LAYOUT]: rows of pieces, the pieces of a row side by side."""

import sys

TEXTS = {
    "paragraph": [
        ["The quick brown fox jumps over the lazy dog while the kettle boils."],
        ["Error 404: the file config.yaml could not be found in /etc/nestrel."],
        ["Please check your network connection and try again in 30 seconds."],
        ["Version 2.4.1 was released on 12 March with 17 fixes and 3 features."],
        ["Save your work before closing, or every change since noon is lost."],
    ],
    "dialog": [
        ["Unsaved changes"],
        ["Do you want to save the changes you made to report.txt?"],
        ["Your changes will be lost if you close without saving."],
        ["Cancel", "Close without saving", "Save"],
    ],
}
SIZE = (800, 400)


def expected(layout):
    """The text as a reader in reading order gives it: one line a row, pieces joined by a space."""
    return "\n".join(" ".join(row) for row in TEXTS[layout])


def main():
    import tkinter as tk
    import tkinter.font as tkfont

    layout, colours, size, x, y = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    ink, ground = ("#1f2328", "#ffffff") if colours == "dark-on-light" else ("#e6e9ee", "#1e2227")
    root = tk.Tk()
    root.title("text-window")
    root.geometry(f"{SIZE[0]}x{SIZE[1]}+{x}+{y}")
    canvas = tk.Canvas(root, width=SIZE[0], height=SIZE[1], bg=ground, highlightthickness=0)
    canvas.pack()
    font = tkfont.Font(family="DejaVu Sans", size=-size)
    bold = tkfont.Font(family="DejaVu Sans", size=-(size + 3), weight="bold")
    top = 24
    rows = TEXTS[layout]
    for index, row in enumerate(rows):
        if layout == "dialog" and index == len(rows) - 1:
            # Buttons at the bottom right, each a bordered box, as a dialog has them.
            right, top = SIZE[0] - 24, SIZE[1] - 24 - (size + 16)
            for piece in reversed(row):
                width = font.measure(piece) + 28
                canvas.create_rectangle(right - width, top, right, top + size + 16, outline="#8b949e",
                                        fill=ground)
                canvas.create_text(right - width // 2, top + (size + 16) // 2, text=piece, font=font,
                                   fill=ink)
                right -= width + 12
            continue
        face = bold if layout == "dialog" and index == 0 else font
        canvas.create_text(24, top, text=row[0], anchor="nw", font=face, fill=ink)
        top += int(face.metrics("linespace") * 1.5)
    root.after(300, lambda: print("ready", flush=True))
    root.mainloop()


if __name__ == "__main__":
    main()
