<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="Shift_JIS"/>
  <xsl:template match="/index">
    <html><body><h1><xsl:value-of select="name"/></h1>
      <ul><xsl:for-each select="item"><li><xsl:value-of select="."/></li></xsl:for-each></ul>
    </body></html>
  </xsl:template>
</xsl:stylesheet>
