// Encodes a picture as PNG away from the page's thread, so that the page stays responsive, and
// shows a redaction at once, while a whole screenshot is written again. Answers with the bytes,
// or with a data URI when no bytes were asked for.
onmessage = async ({ data: { job, bitmap, bytes } }) => {
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('the browser gave no canvas to draw on');
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    if (!blob || !blob.size) {
      throw new Error(`the browser could not encode a picture of ${canvas.width} by ${canvas.height} pixels`);
    }
    if (bytes) {
      const buffer = await blob.arrayBuffer();
      postMessage({ job, result: buffer }, [buffer]);
    } else {
      postMessage({ job, result: new FileReaderSync().readAsDataURL(blob) });
    }
  } catch (error) {
    postMessage({ job, error: error && error.message ? error.message : String(error) });
  }
};
