// Cutting a picture with the browser's own image decoding and canvas PNG encoding. The editor
// says which pixels to keep; this only decodes, copies and encodes.
export function picturesAdapter(editor) {
  const text = new TextDecoder();
  return {
    // `bytes` is a view of the editor's own memory, good only until the editor next runs: it is
    // read into a string before anything else happens.
    cutPicture(job, bytes) {
      const picture = new Image();
      picture.src = text.decode(bytes);
      picture.decode().then(() => {
        const plan = editor.pictureDecoded(job, picture.naturalWidth, picture.naturalHeight);
        if (plan === null) return;
        const [left, top, width, height] = plan;
        let uri;
        try {
          const canvas = document.createElement('canvas');
          canvas.width = width;
          canvas.height = height;
          const context = canvas.getContext('2d');
          if (!context) throw new Error('the browser gave no canvas to draw on');
          // Unscaled, from the planned corner; what lies past the picture stays transparent.
          context.drawImage(picture, -left, -top);
          uri = canvas.toDataURL('image/png');
          // A canvas the browser could not hold encodes as the empty "data:,".
          if (!uri.startsWith('data:image/png')) {
            throw new Error(`the browser could not encode a picture of ${width} by ${height} pixels`);
          }
        } catch (error) {
          editor.pictureFailed(job, false, error && error.message ? error.message : String(error));
          return;
        }
        editor.pictureCut(job, uri);
      }, () => editor.pictureFailed(job, true, ''));
    },
  };
}
